#pragma once

#include "plot/Plot.h"
#include "plot/PlotStyles.h"

// Vertical bars from a base to each record's y value, `barWidth` x units wide and centred
// on the record's x. The base is one value for every bar, or each record's own base field
// when the bases vary.
class BarPlot : public Plot {
public:
    using FillSource = std::function<std::optional<Fill>(int index)>;
    using LineSource = std::function<std::optional<LineStyle>(int index)>;
    using BarCallback = std::function<void(int index)>;

    using Plot::Plot;

    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    double barCornerRadius() const { return m_cornerRadius; }
    void setBarCornerRadius(double radius);
    double baseValue() const { return m_baseValue; }
    void setBaseValue(double value);
    bool barBasesVary() const { return m_basesVary; }
    void setBarBasesVary(bool vary);

    const Fill &fill() const { return m_fill; }
    void setFill(const Fill &fill);
    const LineStyle &lineStyle() const { return m_line; }
    void setLineStyle(const LineStyle &style);
    // Per-bar fill and outline; answering none keeps the plot's.
    void setFillSource(FillSource source) { m_fillSource = std::move(source); }
    void setLineSource(LineSource source) { m_lineSource = std::move(source); }

    void setBarTouchDown(BarCallback callback) { m_touchDown = std::move(callback); }
    void setBarWasSelected(BarCallback callback) { m_selected = std::move(callback); }
    void barTouchDown(int index) const
    {
        if (m_touchDown)
            m_touchDown(index);
    }
    void barWasSelected(int index) const
    {
        if (m_selected)
            m_selected(index);
    }

    void reloadData() override;
    std::optional<double> baseAt(int index) const;
    // The bar of a record in plot-area points (y-up; its top may lie below its bottom for a
    // negative bar, normalised here), or none without a value.
    std::optional<QRectF> barRect(int index, const PlotDrawContext &context) const;

    std::optional<std::pair<double, double>> xExtent() const override;
    std::optional<std::pair<double, double>> yExtent() const override;
    void draw(QPainter &painter, const PlotDrawContext &context) const override;
    std::optional<int> hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const override;

private:
    QRectF deviceRect(const QRectF &plotAreaRect, const PlotDrawContext &context) const;

    double m_barWidth = 0.5;
    double m_cornerRadius = 0.0;
    double m_baseValue = 0.0;
    bool m_basesVary = false;
    Fill m_fill = Fill::fromColor(Qt::gray);
    LineStyle m_line;
    FillSource m_fillSource;
    LineSource m_lineSource;
    BarCallback m_touchDown;
    BarCallback m_selected;
    QList<std::optional<double>> m_base;
};
