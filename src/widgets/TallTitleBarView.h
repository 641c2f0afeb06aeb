#pragma once

#include "widgets/WindowDragTracker.h"

#include <QWidget>

class TallTitleBarWindow;

// The title bar of the tall window: it paints the bar, holds the window buttons and
// whatever the program places in it, keeps those children in place by their autoresizing
// masks when the window widens (the window applies them as it lays the bar out), moves the window by a drag on its background and passes a
// double click on it to the window.
class TallTitleBarView : public QWidget {
    Q_OBJECT
public:
    explicit TallTitleBarView(TallTitleBarWindow *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TallTitleBarWindow *m_window;
    WindowDragTracker m_drag;
};
