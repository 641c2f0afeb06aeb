#pragma once

#include "widgets/NWColoredGestureView.h"

// The rotation view of the pie page's asset donut: posts "PieRotation_A".
class NWColoredRotationView_A : public NWColoredGestureView {
public:
    explicit NWColoredRotationView_A(QWidget *parent = nullptr)
        : NWColoredGestureView(QStringLiteral("PieRotation_A"), parent)
    {
    }
};
