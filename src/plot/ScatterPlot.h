#pragma once

#include "plot/Plot.h"
#include "plot/PlotStyles.h"

#include <QList>
#include <QPointF>
#include <QTransform>

// A line through the plot's points, with an optional area fill down to a base value and a
// symbol at each point. A record without a number breaks the line.
class ScatterPlot : public Plot {
public:
    using SymbolSource = std::function<std::optional<PlotSymbol>(int index)>;
    using Selected = std::function<void(int index)>;

    using Plot::Plot;

    const LineStyle &dataLineStyle() const { return m_line; }
    void setDataLineStyle(const LineStyle &style);
    // The area between the line and `areaBaseValue` (y units); Fill::Kind::None for none.
    const Fill &areaFill() const { return m_areaFill; }
    void setAreaFill(const Fill &fill);
    double areaBaseValue() const { return m_areaBase; }
    void setAreaBaseValue(double value);

    // The symbol of every point; a per-point source may replace it (answering none keeps
    // the plot's symbol).
    const PlotSymbol &plotSymbol() const { return m_symbol; }
    void setPlotSymbol(const PlotSymbol &symbol);
    void setSymbolSource(SymbolSource source) { m_symbolSource = std::move(source); }
    PlotSymbol symbolAt(int index) const;

    // A click within this many points of a point's centre selects it.
    double plotSymbolMarginForHitDetection() const { return m_hitMargin; }
    void setPlotSymbolMarginForHitDetection(double margin) { m_hitMargin = margin; }
    void setSymbolWasSelected(Selected callback) { m_selected = std::move(callback); }
    void symbolWasSelected(int index) const
    {
        if (m_selected)
            m_selected(index);
    }

    // The points that shape the line of `run` (device-independent points, in order) where it
    // is denser than the pixels of a device reached through `toDevice`: in each pixel column
    // the first, the highest, the lowest and the last, in their order. A run of no more points
    // than the pixel columns it spans is returned as it is.
    static QList<QPointF> shapingPoints(const QList<QPointF> &run, const QTransform &toDevice);

    void draw(QPainter &painter, const PlotDrawContext &context) const override;
    std::optional<int> hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const override;

private:
    LineStyle m_line;
    Fill m_areaFill;
    double m_areaBase = 0.0;
    PlotSymbol m_symbol;
    SymbolSource m_symbolSource;
    double m_hitMargin = 0.0;
    Selected m_selected;
};
