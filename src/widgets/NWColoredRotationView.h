#pragma once

#include "widgets/RotationGestureRecognizer.h"

#include <QWidget>

// A container of a donut that turns a trackpad rotation over it into "PieRotation" (the
// dashboard donut turns with it) and recognises a two-finger swipe. It turns nothing itself.
class NWColoredRotationView : public QWidget {
    Q_OBJECT
public:
    explicit NWColoredRotationView(QWidget *parent = nullptr);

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
