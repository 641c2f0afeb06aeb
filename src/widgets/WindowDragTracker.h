#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a window by a drag that starts on a background area of it (a title bar). The move
// is handed to the window system once the pointer has travelled `threshold` pixels, so a
// plain click or double click on the area stays a click. Where the window system cannot
// move windows (offscreen, some Wayland compositors without the protocol) the tracker
// moves the window itself, by the accumulated offset each time it reaches the threshold.
class WindowDragTracker {
public:
    explicit WindowDragTracker(QWidget *area) : m_area(area) {}

    void setThreshold(double threshold) { m_threshold = threshold; }
    double threshold() const { return m_threshold; }

    // Feed the area's mouse events; each answers whether it used the event.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);

    bool isTracking() const { return m_tracking; }

private:
    QWidget *m_area;
    double m_threshold = 1.0;
    bool m_tracking = false;
    bool m_handedOver = false;
    QPoint m_last;          // global position of the last applied step
    QPoint m_accumulated;   // movement not yet applied
};
