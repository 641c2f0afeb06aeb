#pragma once

#include "widgets/NWColoredGestureView.h"

// The rotation view of the pie page's net-worth donut: posts "PieRotation_NW".
class NWColoredRotationView_NW : public NWColoredGestureView {
public:
    explicit NWColoredRotationView_NW(QWidget *parent = nullptr)
        : NWColoredGestureView(QStringLiteral("PieRotation_NW"), parent)
    {
    }
};
