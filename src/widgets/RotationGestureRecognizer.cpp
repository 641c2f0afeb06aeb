/*
 * Turns trackpad events into rotation notifications and into forward or back swipes. Native
 * gestures act at once, while touch events are measured from start to end: the fingers' places are
 * stored when the touch begins and compared when it ends. handle() sorts the events and returns
 * true for those it takes.
 */
#include "widgets/RotationGestureRecognizer.h"

#include "platform/Notification.h"
#include "platform/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QScreen>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWidget>
#include <cmath>

namespace {
// Shared by all recognizers; it affects only swipes measured from touches, not native ones.
bool s_naturalScrolling = false;

// Touch points of a touchpad carry their place on the pad; a touch screen's do not count.
bool isTouchpadEvent(const QTouchEvent *event)
{
    return event->device() && event->device()->type() == QInputDevice::DeviceType::TouchPad;
}
// The finger's place across the pad, 0 to 1. Points that do not carry it (as synthetic
// ones) are placed by their position over the screens.
double normalisedX(const QEventPoint &point)
{
    const QPointF normalised = point.normalizedPosition();
    // A null position means both coordinates are zero, which is taken as not reported.
    if (!normalised.isNull())
        return normalised.x();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->virtualGeometry() : QRect();
    return area.width() > 0 ? (point.globalPosition().x() - area.left()) / area.width() : 0.0;
}
} // namespace

RotationGestureRecognizer::RotationGestureRecognizer(QWidget *view, QString notificationName)
    : m_view(view)
    , m_name(std::move(notificationName))
{
    // Without this attribute Qt sends the widget no touch events.
    view->setAttribute(Qt::WA_AcceptTouchEvents);
}

void RotationGestureRecognizer::setNaturalScrolling(bool on) { s_naturalScrolling = on; }
bool RotationGestureRecognizer::naturalScrolling() { return s_naturalScrolling; }

void RotationGestureRecognizer::setSwipeOutcomes(Outcome forward, Outcome back)
{
    m_forward = std::move(forward);
    m_back = std::move(back);
}

bool RotationGestureRecognizer::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::RotateNativeGesture) {
            rotate(gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            swipe(gesture->delta().x());
            return true;
        }
        return false;
    }
    case QEvent::TouchBegin:
        if (!isTouchpadEvent(static_cast<QTouchEvent *>(event)))
            return false;
        beginGesture(event);
        return true;
    case QEvent::TouchUpdate:
        // Updates are claimed only while a start is stored; the movement itself is measured at the
        // end.
        return isTouchpadEvent(static_cast<QTouchEvent *>(event)) && m_touches.has_value();
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (!isTouchpadEvent(static_cast<QTouchEvent *>(event)))
            return false;
        endGesture(event);
        return true;
    default:
        return false;
    }
}

void RotationGestureRecognizer::rotate(double degrees)
{
    // The step is passed on as the trackpad reported it (single precision).
    const double step = double(float(degrees));
    // The total is kept here, but the notification carries only this step, so observers must add
    // the steps up themselves.
    m_rotationAngle += step;
    platform::NotificationCenter::defaultCenter().post(
        m_name, step, QVariantMap{{QStringLiteral("view"), platform::notificationObject(m_view)}});
}

void RotationGestureRecognizer::swipe(double horizontalDelta)
{
    if (horizontalDelta == 0.0)
        return;
    // Only the sign counts, with no minimum distance. A positive delta means back here, whereas in
    // endGesture() a positive sum means forward unless natural scrolling is on.
    if (horizontalDelta > 0.0) {
        if (m_back)
            m_back();
    } else if (m_forward) {
        m_forward();
    }
}

void RotationGestureRecognizer::beginGesture(QEvent *event)
{
    if (!recognizeTwoFingerGestures())
        return;
    QHash<int, double> touches;
    // Keyed by point id, so that each finger is later compared with its own start.
    for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points())
        touches.insert(point.id(), normalisedX(point));
    m_touches = touches;
}

void RotationGestureRecognizer::endGesture(QEvent *event)
{
    if (!m_touches)
        return;
    const QHash<int, double> began = *m_touches;
    // Cleared before anything is judged, so every way out below leaves no stale start for the next
    // gesture.
    m_touches.reset();
    QList<float> deltas;
    for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points()) {
        const auto start = began.constFind(point.id());
        // A finger with no stored start has no distance to measure and is left out.
        if (start != began.constEnd())
            deltas.append(float(normalisedX(point) - *start));
    }
    if (deltas.size() < 2)
        return;
    float sum = 0.0f;
    for (float d : deltas)
        sum += d;
    if (s_naturalScrolling)
        sum = -sum;
    // The threshold applies to the sum, not to each finger: two fingers moving 0.2 of the pad's
    // width each give 0.4 and count, while 0.1 each gives 0.2 and is ignored. Fingers moving in
    // opposite directions cancel out.
    if (std::fabs(sum) < 0.3f)
        return;
    // A sum of 0.4 goes forward; with natural scrolling it has become -0.4 and goes back. An
    // outcome that was not set is skipped.
    if (sum > 0) {
        if (m_forward)
            m_forward();
    } else if (m_back) {
        m_back();
    }
}
