#pragma once

#include "widgets/WindowDragTracker.h"

#include <QWidget>

// Holds one of the legacy window's bars and moves the window by a drag that starts on the
// bar's background, once the pointer has moved `mouseDragDetectionThreshold` pixels.
class MovableByBackgroundContainerView : public QWidget {
    Q_OBJECT
public:
    explicit MovableByBackgroundContainerView(QWidget *parent = nullptr);

    double mouseDragDetectionThreshold() const { return m_drag.threshold(); }
    void setMouseDragDetectionThreshold(double threshold) { m_drag.setThreshold(threshold); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WindowDragTracker m_drag;
};
