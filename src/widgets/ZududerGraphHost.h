#pragma once

#include "plot/GraphHostView.h"

// The host of a donut: after the graph has seen a mouse event (so a slice touch or
// selection is known first), posts "ZududerMouseHit" with this host as the object and the
// user info "type" ("mouseMoved", "mouseDown", "mouseDragged", "mouseUp"), "x" and "y" (the
// pointer in the plot area's y-up coordinates) and "button" (left 0, right 1, any other 2).
// Moves are reported over the plot area only; presses, drags and releases wherever they are.
// Observers act on their own hosts only: a drag over one screen's donut must not turn
// another's.
class ZududerGraphHost : public GraphHostView {
    Q_OBJECT
public:
    static inline const QString MouseHitNotification = QStringLiteral("ZududerMouseHit");

    explicit ZududerGraphHost(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sendMouseNotification(const QMouseEvent *event, const QString &type);
};
