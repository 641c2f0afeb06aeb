#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QEvent;
class QWidget;

// The trackpad input of a donut container: a rotation gesture becomes the notification
// `notificationName` on the default centre, its object the event's rotation step in degrees
// (a double) and its user info the view under "view", so that an observer can tell its own
// views from another screen's. A two-finger horizontal swipe (a swipe gesture, or two
// touchpad fingers moving together by at least 0.3 of the pad's width in sum) calls
// goForward or goBack. The view hands every event to handle().
class RotationGestureRecognizer {
public:
    using Outcome = std::function<void()>;

    RotationGestureRecognizer(QWidget *view, QString notificationName);

    // True when the event belonged to a gesture and was taken.
    bool handle(QEvent *event);

    const QString &notificationName() const { return m_name; }
    // The sum of every rotation step received, in degrees.
    double rotationAngle() const { return m_rotationAngle; }
    bool recognizeTwoFingerGestures() const { return true; }
    // Whether a touch gesture is begun and not yet ended.
    bool gestureInProgress() const { return m_touches.has_value(); }

    void setSwipeOutcomes(Outcome forward, Outcome back);

    // The desktop has no shared "natural scrolling" setting the application could read, so
    // swipes read as with it off unless this is set.
    static void setNaturalScrolling(bool on);
    static bool naturalScrolling();

private:
    void rotate(double degrees);
    void swipe(double horizontalDelta);
    void beginGesture(QEvent *event);
    void endGesture(QEvent *event);

    QWidget *m_view;
    QString m_name;
    double m_rotationAngle = 0.0;
    // Touch identity -> normalised x at the start of the gesture; empty between gestures.
    std::optional<QHash<int, double>> m_touches;
    Outcome m_forward;
    Outcome m_back;
};
