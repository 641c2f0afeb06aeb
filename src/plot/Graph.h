#pragma once

#include "plot/Axis.h"
#include "plot/GraphScene.h"
#include "plot/Legend.h"
#include "plot/Plot.h"
#include "plot/PlotSpace.h"
#include "plot/PlotStyles.h"

#include <QMarginsF>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// One graph: paddings, the plot-area frame with its title, one plot space, an x and a y
// axis, the plots in drawing order and an optional legend. It lays itself out into a
// GraphScene for any rectangle and paints from that scene; it does not know its host.
class Graph : public QObject {
    Q_OBJECT
public:
    struct Hit {
        Plot *plot = nullptr;
        int index = -1;
    };

    explicit Graph(QObject *parent = nullptr);
    ~Graph() override;

    // Around the plot-area frame, and inside it around the plot area.
    QMarginsF paddings;
    QMarginsF plotAreaFramePaddings;
    Fill plotAreaFill;
    LineStyle plotAreaBorder{0.0, Qt::transparent, {}};
    // Axis labels stand outside the plot area, which is inset to make room for them: the y
    // labels right-aligned left of it, the x labels below it, wherever the axis lines
    // cross. Labels that would overlap one laid out before them are left out.
    bool labelsOutsidePlotArea = false;
    // Labels of an x axis whose labels all show (they shrink to fit) that stand side by side
    // neither at the floor size nor slid aside are turned to read upwards, so that every
    // one shows. Paper sets it: a page cannot grow.
    bool turnsCrowdedXLabels = false;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    TextStyle titleTextStyle;
    QPointF titleDisplacement;

    PlotSpace &plotSpace() { return m_space; }
    const PlotSpace &plotSpace() const { return m_space; }
    Axis &xAxis() { return m_x; }
    Axis &yAxis() { return m_y; }
    const Axis &xAxis() const { return m_x; }
    const Axis &yAxis() const { return m_y; }
    std::optional<Legend> legend;
    // Rectangles of the host (such as a button laid over the graph) that plot labels keep
    // clear of, as they do the legend.
    QList<QRectF> labelsKeepClear;

    // Takes the plot; it is drawn after the plots added before it.
    template <class P>
    P *addPlot(std::unique_ptr<P> plot)
    {
        P *raw = plot.get();
        raw->setGraph(this);
        m_plots.push_back(std::move(plot));
        setNeedsDisplay();
        return raw;
    }
    // Removes (and deletes) every plot.
    void removeAllPlots();
    Plot *plotWithIdentifier(const QString &identifier) const;
    QList<Plot *> allPlots() const;
    QList<const Plot *> constPlots() const;
    void reloadData();

    // A click on the plot area that hit no plot.
    void setPlotAreaWasSelected(std::function<void()> callback) { m_areaSelected = std::move(callback); }
    void plotAreaWasSelected() const
    {
        if (m_areaSelected)
            m_areaSelected();
    }

    QRectF plotAreaRect(const QRectF &bounds) const;
    PlotDrawContext drawContext(const QRectF &bounds) const;
    GraphScene layout(const QRectF &bounds) const;
    // Whether laid out in `bounds` the graph shows every figure it must: each label of an
    // axis whose labels all show (they shrink to fit), and the figures of the largest
    // slices' labels of its pies.
    bool showsEveryFigure(const QRectF &bounds) const;
    void draw(QPainter &painter, const QRectF &bounds) const;
    // The graph as draw() paints it without the plots `leftOut`.
    void drawLeavingOut(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &leftOut) const;
    // Only the plots `plots` (those not hidden), each at full opacity, or at its own, where
    // draw() puts them.
    void drawPlotsOpaque(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &plots) const;
    void drawPlotsOnly(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &plots) const;
    // The topmost visible plot element under a host point, searched from the last plot down.
    std::optional<Hit> hitTest(const QPointF &hostPoint, const QRectF &bounds) const;

    void setNeedsDisplay() { emit needsDisplay(); }

signals:
    void needsDisplay();

private:
    // The scene with, or without, each plot's own geometry (points, bars, slices and their
    // labels): a drawing needs only the frame, the axes, the title and the legend, as each
    // plot lays itself out as it draws.
    GraphScene layoutScene(const QRectF &bounds, bool plotGeometry) const;
    void layoutPlots(const PlotDrawContext &context, GraphScene &scene) const;
    // The largest size, down to a readable floor, at which an x axis' labels stand apart.
    double shrunkLabelSize(const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context) const;
    // Whether the x axis' labels stand side by side at `size` points without touching.
    bool xLabelsFitAt(double size, const QRectF &plotArea, const PlotDrawContext &context) const;
    // Whether the x axis' labels, which all show, are turned to read upwards in `bounds`.
    bool turnsXLabels(const QRectF &bounds) const;
    QRectF plotAreaRect(const QRectF &bounds, bool turnedX) const;
    // The smallest size labels step down to.
    static constexpr double LabelFloor = 8.0;
    void layoutAxis(const Axis &axis, const QString &owner, const QRectF &plotArea, const PlotDrawContext &context,
                    GraphScene &scene, bool mayTurn = true) const;
    void drawAxis(QPainter &painter, const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context,
                  const GraphScene &scene) const;
    // The legend's rows (swatch and title) in the host's coordinates; none without a legend.
    QList<QRectF> legendRows(const QRectF &plotArea) const;
    // The room the outside labels need around the plot area.
    QMarginsF labelRoom(const QRectF &bounds, bool turnedX) const;
    // Where the title stands in the frame, over one line or more.
    QRectF titleRect(const QRectF &frame) const;
    // The plots `drawn` answers true for, in their order, clipped to the plot area.
    void drawPlots(QPainter &painter, const QRectF &plotArea, const PlotDrawContext &context,
                   const std::function<bool(const Plot &)> &drawn, bool opaque) const;
    std::optional<double> axisLinePosition(const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context) const;

    QString m_title;
    PlotSpace m_space;
    Axis m_x{Axis::Coordinate::X};
    Axis m_y{Axis::Coordinate::Y};
    std::vector<std::unique_ptr<Plot>> m_plots;
    std::function<void()> m_areaSelected;
};
