#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

namespace platform {

// Whether a top-level window is being resized by a drag that is still going. The window
// system tells a program only the sizes a drag passes through, not when the drag ends: a
// drag is taken to go on while each size follows the one before within `SettleMs`, and to
// have ended once that time passes without a new size. Views whose exact drawing is dear
// show a quick approximation while the drag goes on and draw exactly once it has ended.
class WindowLiveResize : public QObject {
    Q_OBJECT
public:
    // Time without a new size after which a drag counts as ended.
    static constexpr int SettleMs = 150;

    // The tracker of `widget`'s top-level window, made at the first call for that window
    // (as its child); null for a null widget.
    static WindowLiveResize *of(QWidget *widget);

    // True from a size change of the shown window until `SettleMs` have passed without another.
    bool isResizing() const { return m_settle.isActive(); }

signals:
    // The drag has ended: the window keeps its size for now.
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowLiveResize(QWidget *window);

    QTimer m_settle;
};

} // namespace platform
