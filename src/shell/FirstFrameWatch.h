#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Calls its function once, as soon as `window` has painted for the first time after the
// watch was made, then goes away with its filter. It belongs to the window, so that a window
// closed before painting takes it along uncalled.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget *window, std::function<void()> painted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_painted;
};
