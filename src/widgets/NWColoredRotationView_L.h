#pragma once

#include "widgets/NWColoredGestureView.h"

// The rotation view of the pie page's liability donut: posts "PieRotation_L".
class NWColoredRotationView_L : public NWColoredGestureView {
public:
    explicit NWColoredRotationView_L(QWidget *parent = nullptr)
        : NWColoredGestureView(QStringLiteral("PieRotation_L"), parent)
    {
    }
};
