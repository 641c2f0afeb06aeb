#pragma once

#include <QObject>
#include <functional>

class QWidget;

#include <QEvent>

// Calls its function once, as soon as `window` has painted for the first time after the
// watch was made, then goes away with its filter. It belongs to the window, so that a window
// closed before painting takes it along uncalled. With `orUpdate` QEvent::UpdateRequest, a
// repaint of only some of the window's children counts as well (the window itself gets no
// paint event when opaque children cover all it would repaint).
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget *window, std::function<void()> painted, QEvent::Type orUpdate = QEvent::None);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_painted;
    QEvent::Type m_orUpdate;
};
