#pragma once

#include "widgets/NWColoredRotationView.h"

// The pie page's main view. It announces its size changes as "BigPieChartViewResized" (and
// once more at its first paint, when the tabs have their real size), on which the page
// fits its donuts to their hosts. Trackpad rotations over it post "PieRotation".
class BigPieChartView : public NWColoredRotationView {
    Q_OBJECT
public:
    explicit BigPieChartView(QWidget *parent = nullptr);
    bool initialDraw() const { return m_initialDraw; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_initialDraw = true;
};
