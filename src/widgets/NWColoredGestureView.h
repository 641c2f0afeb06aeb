#pragma once

#include "widgets/NWColoredView.h"
#include "widgets/RotationGestureRecognizer.h"

// A coloured or patterned donut container that posts its own rotation notification: the
// common base of the pie page's three rotation views, which differ only in that name.
class NWColoredGestureView : public NWColoredView {
    Q_OBJECT
public:
    NWColoredGestureView(const QString &notificationName, QWidget *parent = nullptr);

    double rotationAngle() const { return m_gestures.rotationAngle(); }
    bool recognizeTwoFingerGestures() const { return m_gestures.recognizeTwoFingerGestures(); }
    const RotationGestureRecognizer &gestures() const { return m_gestures; }

    // The swipe outcomes: nothing reacts to a swipe yet.
    virtual void goForward() {}
    virtual void goBack() {}

protected:
    bool event(QEvent *event) override;

private:
    RotationGestureRecognizer m_gestures;
};
