/*
 * Forwards the mouse events of a graph as notifications, in coordinates of its plot area. Each
 * handler lets the base class act first and then hands the event to sendMouseNotification, which
 * works out the position and button. Moves with a button held go out as drags, others as plain
 * moves.
 */
#include "widgets/ZududerGraphHost.h"

#include "platform/Notification.h"
#include "platform/NotificationCenter.h"

#include <QMouseEvent>

ZududerGraphHost::ZududerGraphHost(QWidget *parent)
    : GraphHostView(parent)
{
    // Without tracking, Qt delivers moves only while a button is held, and "mouseMoved" would not
    // be posted.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void ZududerGraphHost::mousePressEvent(QMouseEvent *event)
{
    GraphHostView::mousePressEvent(event);
    sendMouseNotification(event, QStringLiteral("mouseDown"));
    // Accepting comes last, so it holds whatever the base handler decided and the event does not
    // go on to the parent widget.
    event->accept();
}

void ZududerGraphHost::mouseMoveEvent(QMouseEvent *event)
{
    GraphHostView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) {
        sendMouseNotification(event, QStringLiteral("mouseDragged"));
    } else if (plotAreaRect().contains(event->position())) {
        sendMouseNotification(event, QStringLiteral("mouseMoved"));
    }
}

void ZududerGraphHost::mouseReleaseEvent(QMouseEvent *event)
{
    GraphHostView::mouseReleaseEvent(event);
    sendMouseNotification(event, QStringLiteral("mouseUp"));
    event->accept();
}

void ZududerGraphHost::sendMouseNotification(const QMouseEvent *event, const QString &type)
{
    const QRectF area = plotAreaRect();
    // Qt gives NoButton as the button of a move, so a drag falls back to the held buttons, left
    // before right; a move with none held counts as left.
    const QPointF p = event->position();
    // A drag reports the button held, a press or release the one that changed.
    const Qt::MouseButton button =
        event->button() != Qt::NoButton ? event->button()
                                        : (event->buttons() & Qt::LeftButton    ? Qt::LeftButton
                                           : event->buttons() & Qt::RightButton ? Qt::RightButton
                                           : event->buttons() != Qt::NoButton   ? Qt::MiddleButton
                                                                                : Qt::LeftButton);
    const int number = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : 2;
    // With a plot area from 20 to 220, a pointer at 50 is reported as y 170. Drags outside the
    // area can give negative numbers.
    platform::NotificationCenter::defaultCenter().post(MouseHitNotification, platform::notificationObject(this),
                                                       QVariantMap{{QStringLiteral("type"), type},
                                                                   {QStringLiteral("x"), p.x() - area.left()},
                                                                   {QStringLiteral("y"), area.bottom() - p.y()},
                                                                   {QStringLiteral("button"), number}});
}
