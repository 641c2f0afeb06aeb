/*
 * Turns a graph into a GraphScene of rectangles, texts and plot geometry for a given rectangle,
 * and paints from such a scene. The plot area comes first: the title, paddings and outside labels
 * decide its inset, and axes, legend and plots are then placed against it. That area depends in
 * turn on whether crowded x labels are turned, which a trial layout of the upright labels settles.
 * Drawing lays out a scene without plot geometry, then paints frame, grids, plots, axes, title and
 * legend in that order. Nothing is cached, so layout, drawing and hit testing derive the same area
 * again from the bounds passed in.
 */
#include "plot/Graph.h"

#include "plot/BarPlot.h"
#include "plot/PlotPainting.h"
#include "plot/ScatterPlot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

Graph::Graph(QObject *parent)
    : QObject(parent)
{
}

Graph::~Graph() = default;

void Graph::setTitle(const QString &title)
{
    // An unchanged title returns here, so setting it repeatedly does not ask for repaints.
    if (m_title == title)
        return;
    m_title = title;
    setNeedsDisplay();
}

void Graph::removeAllPlots()
{
    // The graph owns its plots, so pointers handed out earlier by allPlots(), plotWithIdentifier()
    // or a Hit dangle after this.
    m_plots.clear();
    setNeedsDisplay();
}

// Searches in drawing order, so of two plots sharing an identifier the one added first is found.
// The result is null when none matches, and the graph keeps ownership of it.
Plot *Graph::plotWithIdentifier(const QString &identifier) const
{
    for (const auto &plot : m_plots)
        if (plot->identifier() == identifier)
            return plot.get();
    return nullptr;
}

// The pointers are borrowed and come in drawing order, the last one being painted on top.
QList<Plot *> Graph::allPlots() const
{
    QList<Plot *> plots;
    for (const auto &plot : m_plots)
        plots << plot.get();
    return plots;
}

// A list of mutable pointers does not convert to a list of const ones, so this builds the type
// that drawPlotsOnly(), drawPlotsOpaque() and drawLeavingOut() take.
QList<const Plot *> Graph::constPlots() const
{
    QList<const Plot *> plots;
    for (const auto &plot : m_plots)
        plots << plot.get();
    return plots;
}

void Graph::reloadData()
{
    for (const auto &plot : m_plots)
        plot->reloadData();
    // Asked for after the loop, so a repaint triggered by this signal finds every plot already
    // reloaded.
    setNeedsDisplay();
}

namespace {
// Between an outside label and the plot area's edge (past the x axis' ticks).
double labelGap(const Axis &axis)
{
    // A negative tick length counts as none: a length of 5 gives a gap of 9, a length of -5 a gap
    // of 4.
    return std::max(0.0, axis.majorTickLength) + 4.0;
}
} // namespace

QRectF Graph::titleRect(const QRectF &frame) const
{
    // A title wider than its frame breaks between words rather than standing out of it.
    const QFontMetricsF metrics(titleTextStyle.fontFor(m_title));
    // Measured without wrapping first; line breaks already in the title still count towards its
    // height.
    QSizeF size = metrics.size(0, m_title);
    if (size.width() > frame.width()) {
        // The height of 1e6 is there so that wrapping is limited by the width alone; the size
        // actually used is what comes back.
        size = metrics.boundingRect(QRectF(0, 0, frame.width(), 1e6), Qt::AlignCenter | Qt::TextWordWrap, m_title).size();
        // As wide as the frame it was broken for: drawn in the width of its widest line it
        // could break once more, and its last line fall outside the rectangle.
        size.setWidth(frame.width());
    }
    // Centred on the frame and shifted by the displacement, whose y points up: a y of 10 raises
    // the title by 10 because host coordinates grow downwards.
    return QRectF(frame.center().x() - size.width() / 2.0 + titleDisplacement.x(), frame.top() - titleDisplacement.y(),
                  size.width(), size.height());
}

// Works out margins from text sizes alone, since the plot area is not known yet: plotAreaRect()
// needs this result to find it. Labels are therefore measured whether or not their ticks turn out
// to be in range, and upright x labels at their own size, not the shrunk one that is chosen later
// from the area.
QMarginsF Graph::labelRoom(const QRectF &bounds, bool turnedX) const
{
    QMarginsF room;
    if (!m_title.isEmpty()) {
        // Below the title, whose lines may be more than the frame's padding allows for.
        const QRectF frame = bounds.marginsRemoved(paddings);
        // Counted from the frame's top edge. A title 20 high gives 24; raised by a displacement of
        // 10 it gives 14.
        room.setTop(std::ceil(titleRect(frame).bottom() - frame.top() + 4.0));
    }
    if (!m_y.hidden && !m_y.axisLabels.isEmpty()) {
        const QFontMetricsF metrics(m_y.labelTextStyle.font());
        double widest = 0.0;
        for (const Axis::Label &label : m_y.axisLabels)
            widest = std::max(widest, metrics.horizontalAdvance(label.text));
        // Rounded up so the widest label never lacks a fraction: 23.4 wide with ticks of 5 needs
        // 32.4 and gets 33.
        room.setLeft(std::ceil(widest + labelGap(m_y)));
        // The top label is centred on its tick: half of it may stand above the area.
        room.setTop(room.top() + std::ceil(metrics.height() / 2.0));
    }
    if (!m_x.hidden && !m_x.axisLabels.isEmpty() && turnedX) {
        // Labels turned to read upwards, at the floor size: as tall as the widest is wide.
        TextStyle floor = m_x.labelTextStyle;
        // A label style already smaller than the floor keeps its size. layoutAxis() picks the size
        // of turned labels the same way, and the two must agree or the text will not match the
        // room reserved for it.
        floor.fontSize = std::min(floor.fontSize, LabelFloor);
        const QFontMetricsF metrics(floor.font());
        double widest = 0.0;
        for (const Axis::Label &label : m_x.axisLabels)
            widest = std::max(widest, metrics.horizontalAdvance(label.text));
        room.setBottom(std::ceil(widest + labelGap(m_x)));
        // A turned label is as wide as its line is high, so half a line may stand out past either
        // end of the area. The left margin keeps the larger of this and the y labels' need, since
        // both use the same strip.
        room.setLeft(std::max(room.left(), std::ceil(metrics.height() / 2.0)));
        room.setRight(std::ceil(metrics.height() / 2.0));
    } else if (!m_x.hidden && !m_x.axisLabels.isEmpty()) {
        const QFontMetricsF metrics(m_x.labelTextStyle.font());
        double widest = 0.0;
        for (const Axis::Label &label : m_x.axisLabels)
            widest = std::max(widest, metrics.horizontalAdvance(label.text));
        room.setBottom(std::ceil(metrics.height() + labelGap(m_x)));
        // The first and last labels are centred on their ticks at the area's edges.
        room.setLeft(std::max(room.left(), std::ceil(widest / 2.0)));
        room.setRight(std::ceil(widest / 2.0));
    }
    return room;
}

// Takes the turned state as an argument, so turnsXLabels() can ask for the upright area without
// being called again from here.
QRectF Graph::plotAreaRect(const QRectF &bounds, bool turnedX) const
{
    const QRectF frame = bounds.marginsRemoved(paddings);
    QMarginsF inset = plotAreaFramePaddings;
    if (labelsOutsidePlotArea) {
        const QMarginsF room = labelRoom(bounds, turnedX);
        // Side by side the larger value wins, they are not added: a padding of 20 with a need of
        // 33 insets by 33, and a padding of 50 stays 50.
        inset = QMarginsF(std::max(inset.left(), room.left()), std::max(inset.top(), room.top()),
                          std::max(inset.right(), room.right()), std::max(inset.bottom(), room.bottom()));
    }
    QRectF area = frame.marginsRemoved(inset);
    // Bounds smaller than the margins would give a negative size; an empty area keeps the clamps
    // in axisLinePosition() valid, as their upper limit must not fall below 0.
    if (area.width() < 0)
        area.setWidth(0);
    if (area.height() < 0)
        area.setHeight(0);
    return area;
}

// Decides by trial: the cheap test at the floor size comes first, and if it fails the upright
// labels are laid out with sliding to see whether any is dropped. The answer feeds both the plot
// area and layoutAxis(), so it must depend on the bounds and the graph's settings alone.
bool Graph::turnsXLabels(const QRectF &bounds) const
{
    // Turning applies to outside labels that must all show; fewer than two labels cannot crowd
    // each other.
    if (!turnsCrowdedXLabels || !labelsOutsidePlotArea || !m_x.labelsShrinkToFit || m_x.hidden || m_x.axisLabels.size() < 2)
        return false;
    // Upright while they stand side by side at the floor size at the least, or slid aside.
    const QRectF area = plotAreaRect(bounds, false);
    // Built by hand because drawContext() calls plotAreaRect(bounds), which calls this method, and
    // the two would recurse without end. The list of areas to keep clear stays empty, as axis
    // labels do not use it.
    const PlotDrawContext context{&m_space, area.size(), {}};
    if (xLabelsFitAt(LabelFloor, area, context))
        return false;
    GraphScene upright;
    upright.bounds = bounds;
    // The final false forbids turning; with the default, layoutAxis() would call this method again
    // and never finish.
    layoutAxis(m_x, QStringLiteral("x"), area, context, upright, false);
    // Uses the same one-point tolerance as layoutAxis(), so labels that it skips for being out of
    // range are not mistaken for crowded ones.
    const qsizetype inRange = std::count_if(m_x.axisLabels.begin(), m_x.axisLabels.end(), [&](const Axis::Label &label) {
        const double x = area.left() + context.plotAreaPoint(label.tickLocation, 0.0).x();
        return x >= area.left() - 1 && x <= area.right() + 1;
    });
    // With 12 labels in range and 11 placed, one was dropped and the labels are turned; with 12
    // placed they stay upright.
    return upright.texts.size() < inRange;
}

// The area to use from outside: it settles the turning first, then computes the inset that goes
// with it.
QRectF Graph::plotAreaRect(const QRectF &bounds) const
{
    return plotAreaRect(bounds, turnsXLabels(bounds));
}

// Gives plots the space, the area's size and the rectangles to avoid, relative to the area's top
// left corner. The context points at this graph's plot space, so it must not outlive the graph.
PlotDrawContext Graph::drawContext(const QRectF &bounds) const
{
    const QRectF area = plotAreaRect(bounds);
    PlotDrawContext context{&m_space, area.size(), {}};
    // Labels of the plots leave the legend drawn over the plot area clear.
    for (const QRectF &row : legendRows(area))
        context.keepClear << row.translated(-area.topLeft());
    for (const QRectF &clear : labelsKeepClear)
        context.keepClear << clear.translated(-area.topLeft());
    return context;
}

// Stacks equal rows, in the order of the entries, into a block set against one corner of the plot
// area. layoutScene() pairs rows and entries by index, so the order and count must stay the same.
QList<QRectF> Graph::legendRows(const QRectF &plotArea) const
{
    QList<QRectF> rows;
    if (!legend || legend->entries.isEmpty())
        return rows;
    const QFontMetricsF metrics(legend->textStyle.font());
    // A row holds the taller of swatch and text: a swatch of 10 beside text 14 high gives 18, so
    // three entries take 54.
    const double rowHeight = std::max(legend->swatchSize, metrics.height()) + 4.0;
    double width = 0.0;
    for (const Legend::Entry &e : legend->entries)
        width = std::max(width, metrics.horizontalAdvance(e.title));
    // The 6 is the gap between swatch and title. layoutScene() and drawLeavingOut() use the same
    // number, so a change has to be made in all three places.
    width += legend->swatchSize + 6.0;
    const double height = rowHeight * legend->entries.size();
    // A corner without the left flag counts as right, and below one without the bottom flag counts
    // as top.
    const double x = (legend->corner & Qt::AlignLeft) ? plotArea.left() + legend->margin
                                                      : plotArea.right() - legend->margin - width;
    double y = (legend->corner & Qt::AlignBottom) ? plotArea.bottom() - legend->margin - height
                                                  : plotArea.top() + legend->margin;
    for (int i = 0; i < legend->entries.size(); ++i, y += rowHeight)
        rows << QRectF(x, y, width, rowHeight);
    return rows;
}

// Returns a host y for an x axis and a host x for a y axis. A pinned offset takes precedence over
// the position where the other axis is crossed.
std::optional<double> Graph::axisLinePosition(const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context) const
{
    if (axis.coordinate() == Axis::Coordinate::X) {
        // y-up distance from the plot area's bottom edge, turned into a host y.
        double up = axis.pinnedLowerOffset ? *axis.pinnedLowerOffset
                                           : context.plotAreaPoint(0.0, axis.orthogonalPosition).y();
        // A crossing that has no finite position leaves the axis without a line, and layoutAxis()
        // and drawAxis() then stop early. The test must precede the clamp, which would let a NaN
        // through.
        if (!std::isfinite(up))
            return std::nullopt;
        // A crossing outside the range sticks to the nearer edge: in an area 200 high, -30 becomes
        // 0 (the bottom) and 260 becomes 200 (the top).
        up = std::clamp(up, 0.0, plotArea.height());
        return plotArea.bottom() - up;
    }
    double right = axis.pinnedLowerOffset ? *axis.pinnedLowerOffset
                                          : context.plotAreaPoint(axis.orthogonalPosition, 0.0).x();
    if (!std::isfinite(right))
        return std::nullopt;
    right = std::clamp(right, 0.0, plotArea.width());
    return plotArea.left() + right;
}

// Compares neighbouring labels only, each measured in the font for its own text. With fewer than
// two labels in range the answer is true.
bool Graph::xLabelsFitAt(double size, const QRectF &plotArea, const PlotDrawContext &context) const
{
    constexpr double Spacing = 3.0;
    // The centres of the labels in range, left to right.
    QList<std::pair<double, QString>> centres;
    for (const Axis::Label &label : m_x.axisLabels) {
        const double x = plotArea.left() + context.plotAreaPoint(label.tickLocation, 0.0).x();
        if (x >= plotArea.left() - 1 && x <= plotArea.right() + 1)
            centres.append({x, label.text});
    }
    // Labels may be listed in any order, while the loop below relies on neighbours in the list
    // being neighbours on the axis.
    std::sort(centres.begin(), centres.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    TextStyle style = m_x.labelTextStyle;
    style.fontSize = size;
    for (qsizetype i = 1; i < centres.size(); ++i) {
        const double left = QFontMetricsF(style.fontFor(centres[i - 1].second)).horizontalAdvance(centres[i - 1].second);
        const double right = QFontMetricsF(style.fontFor(centres[i].second)).horizontalAdvance(centres[i].second);
        // Centred labels reach half their width towards each other: widths of 30 and 20 need
        // centres at least 25 + 3.5 = 28.5 apart. The extra half leaves some slack over the gap of
        // 3 that layoutAxis() keeps.
        if (centres[i].first - centres[i - 1].first < (left + right) / 2.0 + Spacing + 0.5)
            return false;
    }
    return true;
}

// The starting size comes from `axis` but the fit is tested on m_x, so this is meaningful for the
// x axis alone; layoutAxis() checks that before calling.
double Graph::shrunkLabelSize(const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context) const
{
    constexpr double Step = 0.5;
    const double own = axis.labelTextStyle.fontSize;
    // From 12 this tries 12, 11.5 and so on to 8.5. The floor itself is returned untested, leaving
    // layoutAxis() to slide or drop what still collides. A style already at 8 or below skips the
    // loop and keeps its size.
    for (double size = own; size > LabelFloor; size -= Step)
        if (xLabelsFitAt(size, plotArea, context))
            return size;
    return std::min(own, LabelFloor);
}

// Records where the axis line stands, then appends one text per label shown. Outside labels
// compete for room and may be dropped; inside ones are placed by their offset with no overlap
// test. With `mayTurn` set, scene.bounds must be filled in beforehand, as the turning is decided
// from it.
void Graph::layoutAxis(const Axis &axis, const QString &owner, const QRectF &plotArea, const PlotDrawContext &context,
                       GraphScene &scene, bool mayTurn) const
{
    const std::optional<double> line = axisLinePosition(axis, plotArea, context);
    // Stored before the checks below, so a hidden axis still reports its line in the scene.
    if (axis.coordinate() == Axis::Coordinate::X)
        scene.xAxisLine = line;
    else
        scene.yAxisLine = line;
    if (!line || axis.hidden)
        return;
    TextStyle labelStyle = axis.labelTextStyle;
    // Labels too many to stand side by side even at the floor size are turned to read
    // upwards, each under its tick, at that size, so that every one still shows.
    const bool turned = mayTurn && axis.coordinate() == Axis::Coordinate::X && turnsXLabels(scene.bounds);
    if (turned)
        labelStyle.fontSize = std::min(labelStyle.fontSize, LabelFloor);
    else if (labelsOutsidePlotArea && axis.labelsShrinkToFit && axis.coordinate() == Axis::Coordinate::X)
        labelStyle.fontSize = shrunkLabelSize(axis, plotArea, context);
    // The scene carries the reduced size, or 0 for a label at its own size: 12 shrunk to 9.5
    // records 9.5.
    const double shrunk = labelStyle.fontSize < axis.labelTextStyle.fontSize ? labelStyle.fontSize : 0.0;
    const QFont labelFont = labelStyle.font();
    const QFontMetricsF metrics(labelFont);
    // A label's size in the font it is drawn in.
    const auto labelSize = [&](const QString &text) {
        const QFont font = labelStyle.fontFor(text);
        // Most useful when texts share the style's plain font: its metrics are then reused, and
        // new ones are built just for a text that needs another font.
        return font == labelFont ? metrics.size(0, text) : QFontMetricsF(font).size(0, text);
    };
    if (labelsOutsidePlotArea) {
        // Labels are placed by priority, then in order: of two that would overlap, the one of
        // higher priority stays, else the first.
        QList<qsizetype> order(axis.axisLabels.size());
        std::iota(order.begin(), order.end(), 0);
        // The sort has to be stable to keep equal priorities in axis order: priorities 0, 1, 0 are
        // placed as labels 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return axis.axisLabels[a].priority > axis.axisLabels[b].priority;
        });
        QList<QRectF> placed;
        // Indexed by the label's place on the axis, not by placing order, so the texts reach the
        // scene in axis order again.
        QList<std::optional<QRectF>> kept(axis.axisLabels.size());
        for (qsizetype i : order) {
            const Axis::Label &label = axis.axisLabels[i];
            const QSizeF upright = labelSize(label.text);
            // Turning swaps the sides: a text 30 by 10 takes a box 10 wide and 30 high.
            const QSizeF size = turned ? upright.transposed() : upright;
            QRectF rect(QPointF(), size);
            if (axis.coordinate() == Axis::Coordinate::X) {
                const double x = plotArea.left() + context.plotAreaPoint(label.tickLocation, 0.0).x();
                // The box is centred under its tick, its top one gap below the area.
                rect.moveTopLeft({x - size.width() / 2.0, plotArea.bottom() + labelGap(axis)});
            } else {
                const double y = plotArea.bottom() - context.plotAreaPoint(0.0, label.tickLocation).y();
                // Right-aligned: the right edge stands one gap left of the area whatever the
                // text's width.
                rect.moveTopLeft({plotArea.left() - labelGap(axis) - size.width(), y - size.height() / 2.0});
            }
            // Ticks outside the plotted range have no label.
            const QPointF centre = rect.center();
            // Judged by the centre, which is the tick's position, before any sliding. The
            // one-point tolerance keeps ticks lying exactly on an edge from being lost to
            // rounding.
            const bool inRange = axis.coordinate() == Axis::Coordinate::X
                                     ? centre.x() >= plotArea.left() - 1 && centre.x() <= plotArea.right() + 1
                                     : centre.y() >= plotArea.top() - 1 && centre.y() <= plotArea.bottom() + 1;
            // Neighbours keep a few points apart, so that "2023" and "Dec" never run together;
            // turned ones a point, their lines' leading keeps the rest.
            const double apart = turned ? 1.0 : 3.0;
            // Only the newcomer is widened, while `placed` holds bare boxes, so the gap between
            // two labels is 3 and not 6. Labels of a y axis are tested without a gap.
            const QRectF spaced = axis.coordinate() == Axis::Coordinate::X ? rect.adjusted(-apart, 0, apart, 0) : rect;
            const auto overlapping = [&](const QRectF &trial) {
                return std::any_of(placed.begin(), placed.end(),
                                   [&](const QRectF &other) { return other.intersects(trial); });
            };
            if (!inRange)
                continue;
            if (overlapping(spaced)) {
                // A label of priority on the x axis (a year, the last point) crowded by one
                // placed before it slides aside by up to half its width, its tick still under
                // it and the text inside the graph, rather than give way; so does every label
                // of an axis whose labels all show, once they are at their smallest.
                if (axis.coordinate() != Axis::Coordinate::X || (label.priority <= 0 && !axis.labelsShrinkToFit))
                    continue;
                std::optional<QRectF> slid;
                constexpr int SlideSteps = 8;
                for (int step = 1; step <= SlideSteps && !slid; ++step) {
                    for (const double sign : {-1.0, 1.0}) {
                        // Moves outwards in eighths of half the width, left before right at each
                        // distance. A label 40 wide tries -2.5, +2.5, -5, +5 and so on up to 20,
                        // so the smallest shift that fits is taken.
                        const QRectF trial = rect.translated(sign * size.width() / 2.0 * step / SlideSteps, 0);
                        if (trial.left() >= scene.bounds.left() && trial.right() <= scene.bounds.right()
                            && !overlapping(trial.adjusted(-apart, 0, apart, 0))) {
                            slid = trial;
                            break;
                        }
                    }
                }
                // No free spot within reach, so the label is dropped; turnsXLabels() notices such
                // a loss by the missing text.
                if (!slid)
                    continue;
                rect = *slid;
            }
            placed << rect;
            kept[i] = rect;
        }
        // The polygon is filled in for turned labels alone, and drawAxis() takes a non-empty shape
        // as the sign to rotate the text.
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (kept[i])
                scene.texts.append({owner, axis.axisLabels[i].text, *kept[i], turned ? QPolygonF(*kept[i]) : QPolygonF(), shrunk,
                                    labelStyle.fontFor(axis.axisLabels[i].text)});
        return;
    }
    for (const Axis::Label &label : axis.axisLabels) {
        const QSizeF size = labelSize(label.text);
        QRectF rect(QPointF(), size);
        if (axis.coordinate() == Axis::Coordinate::X) {
            const double x = plotArea.left() + context.plotAreaPoint(label.tickLocation, 0.0).x();
            // A positive offset puts the label below the line, a negative one above. With the line
            // at 100 and text 12 high, 5 gives a top of 105, while -5 gives 83, so the text ends
            // at 95.
            const double y = label.offset >= 0 ? *line + label.offset : *line + label.offset - size.height();
            rect.moveTopLeft({x - size.width() / 2.0, y});
        } else {
            const double y = plotArea.bottom() - context.plotAreaPoint(0.0, label.tickLocation).y();
            // Mirrored for the y axis: a positive offset puts the label's right edge that far left
            // of the line, a negative one its left edge that far to the right.
            const double x = label.offset >= 0 ? *line - label.offset - size.width() : *line - label.offset;
            rect.moveTopLeft({x, y - size.height() / 2.0});
        }
        // Labels out of range are recorded here as well; drawAxis() skips them when painting.
        scene.texts.append({owner, label.text, rect, {}, 0.0, labelStyle.fontFor(label.text)});
    }
}

GraphScene Graph::layout(const QRectF &bounds) const
{
    return layoutScene(bounds, true);
}

// Lays out the axes as a drawing would and looks for labels that were dropped, then asks the
// visible pies about theirs. The plots' geometry is not needed for that and is left out.
bool Graph::showsEveryFigure(const QRectF &bounds) const
{
    const GraphScene scene = layoutScene(bounds, false);
    for (const Axis *axis : {&m_x, &m_y}) {
        // Labels inside the plot area are not dropped for crowding, and axes that do not shrink to
        // fit may lose some, so neither is checked.
        if (axis->hidden || !axis->labelsShrinkToFit || !labelsOutsidePlotArea)
            continue;
        const bool isX = axis->coordinate() == Axis::Coordinate::X;
        const PlotRange &range = isX ? scene.xRange : scene.yRange;
        const QStringList shown = scene.textsOf(isX ? QStringLiteral("x") : QStringLiteral("y"));
        // A label outside the plotted range is not expected to show and does not count as missing.
        for (const Axis::Label &label : axis->axisLabels)
            if (range.contains(label.tickLocation) && !shown.contains(label.text))
                return false;
    }
    const PlotDrawContext context = drawContext(bounds);
    for (const auto &plot : m_plots) {
        const auto *pie = dynamic_cast<const PieChart *>(plot.get());
        if (pie && !pie->isHidden() && !pie->largestLabelsCarryFigures(context))
            return false;
    }
    return true;
}

// Fills the scene in a fixed order: bounds and plot area first, since the axes, plots and legend
// are placed against them, then title, axes, plots and legend.
GraphScene Graph::layoutScene(const QRectF &bounds, bool plotGeometry) const
{
    GraphScene scene;
    scene.bounds = bounds;
    scene.plotArea = plotAreaRect(bounds);
    scene.xRange = m_space.xRange();
    scene.yRange = m_space.yRange();
    const PlotDrawContext context = drawContext(bounds);

    if (!m_title.isEmpty()) {
        const QRectF frame = bounds.marginsRemoved(paddings);
        scene.title = m_title;
        scene.titleRect = titleRect(frame);
        scene.texts.append({QStringLiteral("title"), m_title, scene.titleRect, {}, 0.0, titleTextStyle.fontFor(m_title)});
    }
    layoutAxis(m_x, QStringLiteral("x"), scene.plotArea, context, scene);
    layoutAxis(m_y, QStringLiteral("y"), scene.plotArea, context, scene);

    // Painting passes false here, which saves computing geometry for plots that will be drawn from
    // the context anyway.
    if (plotGeometry)
        layoutPlots(context, scene);
    // Without a legend the list is empty, so the loop never dereferences the missing optional.
    const QList<QRectF> rows = legendRows(scene.plotArea);
    for (int i = 0; i < rows.size(); ++i) {
        const double swatch = legend->swatchSize + 6.0;
        // The title's box is the row less the swatch and its gap; drawLeavingOut() steps back by
        // the same amount to find the swatch.
        scene.texts.append({QStringLiteral("legend"), legend->entries[i].title,
                            rows[i].adjusted(swatch, 0, 0, 0), {}, 0.0, legend->textStyle.font()});
    }
    return scene;
}

// Paints, in this order, the grid, the line, the ticks and the labels whose owner is this axis,
// skipping parts whose style is not visible. drawLeavingOut() relies on that to run it twice per
// axis, once for the grid and once for the rest. Pen, font and render hint stay changed, so the
// caller must save the painter.
void Graph::drawAxis(QPainter &painter, const Axis &axis, const QRectF &plotArea, const PlotDrawContext &context,
                     const GraphScene &scene) const
{
    if (axis.hidden)
        return;
    const bool isX = axis.coordinate() == Axis::Coordinate::X;
    const std::optional<double> line = isX ? scene.xAxisLine : scene.yAxisLine;
    if (!line)
        return;
    // Maps a location on the axis to a host coordinate. The y case subtracts from the bottom edge,
    // because plot coordinates grow upwards and host ones downwards.
    auto hostOf = [&](double location) {
        return isX ? plotArea.left() + context.plotAreaPoint(location, 0.0).x()
                   : plotArea.bottom() - context.plotAreaPoint(0.0, location).y();
    };
    // Straight horizontal and vertical lines are drawn without smoothing; it is switched on again
    // further down for the text.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (axis.majorGridLineStyle.isVisible()) {
        QList<QLineF> grid;
        for (double t : axis.majorTickLocations) {
            const double p = hostOf(t);
            if (isX && p >= plotArea.left() && p <= plotArea.right())
                grid << QLineF(p, plotArea.top(), p, plotArea.bottom());
            else if (!isX && p >= plotArea.top() && p <= plotArea.bottom())
                grid << QLineF(plotArea.left(), p, plotArea.right(), p);
        }
        painter.setPen(PlotPainting::pen(axis.majorGridLineStyle));
        PlotPainting::drawLines(painter, grid);
    }
    if (axis.axisLineStyle.isVisible()) {
        painter.setPen(PlotPainting::pen(axis.axisLineStyle));
        PlotPainting::drawLines(painter, {isX ? QLineF(plotArea.left(), *line, plotArea.right(), *line)
                                              : QLineF(*line, plotArea.top(), *line, plotArea.bottom())});
    }
    if (axis.majorTickLineStyle.isVisible() && axis.majorTickLength > 0.0 && axis.tickDirection != Axis::TickDirection::None) {
        // Positive ticks point into the plot (up from an x axis, right of a y axis).
        const double sign = axis.tickDirection == Axis::TickDirection::Positive ? 1.0 : -1.0;
        QList<QLineF> ticks;
        for (double t : axis.majorTickLocations) {
            const double p = hostOf(t);
            if (isX) {
                if (p < plotArea.left() || p > plotArea.right())
                    continue;
                // Up means a smaller host y: with the line at 200 and a length of 5, a positive
                // tick ends at 195 and a negative one at 205.
                ticks << QLineF(p, *line, p, *line - sign * axis.majorTickLength);
            } else {
                if (p < plotArea.top() || p > plotArea.bottom())
                    continue;
                ticks << QLineF(*line, p, *line + sign * axis.majorTickLength, p);
            }
        }
        painter.setPen(PlotPainting::pen(axis.majorTickLineStyle));
        PlotPainting::drawLines(painter, ticks);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(axis.labelTextStyle.font());
    const QString owner = isX ? QStringLiteral("x") : QStringLiteral("y");
    // The shadow's offset is given with y pointing up, so its sign is flipped for the painter.
    const QPointF shadow(axis.labelShadowOffset.x(), -axis.labelShadowOffset.y());
    for (const GraphScene::Text &text : scene.texts) {
        if (text.owner != owner)
            continue;
        // Labels of ticks scrolled out of the plot area are not drawn. Outside labels were
        // kept to their ticks in range when laid out; one slid aside from a crowded
        // neighbour may stand past the area's edge, and is drawn.
        if (!labelsOutsidePlotArea
            && (isX ? (text.rect.center().x() < plotArea.left() - 1 || text.rect.center().x() > plotArea.right() + 1)
                    : (text.rect.center().y() < plotArea.top() - 1 || text.rect.center().y() > plotArea.bottom() + 1)))
            continue;
        // The font the layout measured it in (a name in a script the light face lacks is in
        // the regular one, a crowded label smaller).
        painter.setFont(text.font);
        // A turned label reads upwards: drawn upright in its box turned about its centre.
        const bool turned = !text.shape.isEmpty();
        if (turned) {
            painter.save();
            painter.translate(text.rect.center());
            painter.rotate(-90);
        }
        // The painter's origin is now the label's centre and its axes are turned, so width and
        // height trade places: a box 10 by 30 becomes one at (-15, -5) of size 30 by 10.
        const QRectF box = turned ? QRectF(QPointF(-text.rect.height() / 2.0, -text.rect.width() / 2.0), text.rect.size().transposed())
                                  : text.rect;
        // The shadow goes first so that the text lies over it; a fully transparent colour means no
        // shadow.
        if (axis.labelShadowColor.alpha() > 0) {
            painter.setPen(axis.labelShadowColor);
            painter.drawText(box.translated(shadow), Qt::AlignCenter, text.text);
        }
        painter.setPen(axis.labelTextStyle.color);
        painter.drawText(box, Qt::AlignCenter, text.text);
        if (turned)
            painter.restore();
    }
}

// Records geometry by kind of plot: rectangles for bars, slices and label shapes for pies, points
// for the others, all shifted from the plot area to the host. Hidden plots still contribute their
// geometry, but no texts.
void Graph::layoutPlots(const PlotDrawContext &context, GraphScene &scene) const
{
    for (const auto &plot : m_plots) {
        if (const auto *bars = dynamic_cast<const BarPlot *>(plot.get())) {
            QList<QRectF> rects;
            for (int i = 0; i < bars->recordCount(); ++i) {
                const std::optional<QRectF> r = bars->barRect(i, context);
                // Records without a bar are skipped, so a position in this list need not be the
                // record's index.
                if (!r)
                    continue;
                const QRectF device(context.device(r->topLeft()), context.device(r->bottomRight()));
                // Converting to device coordinates can swap top and bottom, which would leave a
                // negative height; normalizing puts the corners back in order.
                rects << device.normalized().translated(scene.plotArea.topLeft());
            }
            scene.barRects.insert(plot->identifier(), rects);
        } else if (const auto *pie = dynamic_cast<const PieChart *>(plot.get())) {
            scene.slices.insert(plot->identifier(), pie->slices());
            if (!plot->isHidden()) {
                const QFont font = pie->labelFont(context);
                for (const PieLabelLayout::Placement &label : pie->labelPlacements(context)) {
                    const QPolygonF shape = label.shape.translated(scene.plotArea.topLeft());
                    scene.texts.append({plot->identifier(), label.text, shape.boundingRect(), shape, 0.0, font});
                }
            }
        } else {
            QList<std::optional<QPointF>> points;
            for (int i = 0; i < plot->recordCount(); ++i) {
                const std::optional<double> x = plot->xAt(i), y = plot->yAt(i);
                if (x && y)
                    points << context.devicePoint(*x, *y) + scene.plotArea.topLeft();
                else
                    points << std::nullopt;
            }
            scene.points.insert(plot->identifier(), points);
        }
        if (!plot->isHidden())
            for (const Plot::Text &text : plot->drawnTexts(context))
                scene.texts.append({plot->identifier(), text.text, text.rect.translated(scene.plotArea.topLeft()), {},
                                    0.0, text.font});
    }
}

void Graph::draw(QPainter &painter, const QRectF &bounds) const
{
    // An empty list leaves nothing out, so the whole graph is painted by the same code.
    drawLeavingOut(painter, bounds, {});
}

void Graph::drawPlots(QPainter &painter, const QRectF &plotArea, const PlotDrawContext &context,
                      const std::function<bool(const Plot &)> &drawn, bool opaque) const
{
    painter.save();
    // Set before the translation, because the rectangle is in host coordinates. The extra point on
    // each side keeps strokes along the edge from being cut in half.
    painter.setClipRect(plotArea.adjusted(-1, -1, 1, 1));
    painter.translate(plotArea.topLeft());
    for (const auto &plot : m_plots) {
        // Fully transparent plots are skipped unless opaque drawing is asked for, in which case
        // they appear at full opacity.
        if (plot->isHidden() || !drawn(*plot) || (!opaque && plot->opacity() <= 0.0))
            continue;
        painter.setOpacity(opaque ? 1.0 : plot->opacity());
        plot->draw(painter, context);
    }
    painter.restore();
}

void Graph::drawPlotsOpaque(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &plots) const
{
    drawPlots(painter, plotAreaRect(bounds), drawContext(bounds),
              [&plots](const Plot &plot) { return plots.contains(&plot); }, true);
}

void Graph::drawPlotsOnly(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &plots) const
{
    drawPlots(painter, plotAreaRect(bounds), drawContext(bounds),
              [&plots](const Plot &plot) { return plots.contains(&plot); }, false);
}

void Graph::drawLeavingOut(QPainter &painter, const QRectF &bounds, const QList<const Plot *> &leftOut) const
{
    // The scene supplies the frame, axes, title and legend; plots draw themselves from the
    // context. Both come from the same bounds, so they agree on the plot area.
    const GraphScene scene = layoutScene(bounds, false);
    const PlotDrawContext context = drawContext(bounds);
    const QRectF &area = scene.plotArea;
    painter.save();
    if (!plotAreaFill.isNone())
        painter.fillRect(bounds.marginsRemoved(paddings), PlotPainting::brush(plotAreaFill, bounds));
    if (plotAreaBorder.isVisible()) {
        painter.setPen(PlotPainting::pen(plotAreaBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.marginsRemoved(paddings));
    }

    // Grids first, under the plots; axis lines, ticks and labels are drawn over them.
    {
        // Works on copies, so the graph's own styles stay untouched while everything but the grid
        // is blanked.
        Axis gridOnlyX = m_x, gridOnlyY = m_y;
        for (Axis *a : {&gridOnlyX, &gridOnlyY}) {
            a->axisLineStyle = {0.0, Qt::transparent, {}};
            a->majorTickLineStyle = {0.0, Qt::transparent, {}};
            a->labelTextStyle.color = Qt::transparent;
            a->labelShadowColor = Qt::transparent;
        }
        // Emptying the texts keeps labels out of this pass, while the copied line positions
        // remain; drawAxis() returns early without them and would draw no grid.
        GraphScene noText = scene;
        noText.texts.clear();
        drawAxis(painter, gridOnlyX, area, context, noText);
        drawAxis(painter, gridOnlyY, area, context, noText);
    }

    drawPlots(painter, area, context, [&leftOut](const Plot &plot) { return !leftOut.contains(&plot); }, false);

    for (const Axis *axis : {&m_x, &m_y}) {
        // The grid is blanked this time, or it would be painted a second time over the plots.
        Axis noGrid = *axis;
        noGrid.majorGridLineStyle = {0.0, Qt::transparent, {}};
        drawAxis(painter, noGrid, area, context, scene);
    }

    if (!scene.title.isEmpty()) {
        painter.setFont(titleTextStyle.fontFor(scene.title));
        painter.setPen(titleTextStyle.color);
        painter.drawText(scene.titleRect, Qt::AlignCenter | Qt::TextWordWrap, scene.title);
    }
    if (legend) {
        painter.setFont(legend->textStyle.font());
        // Counts legend texts alone. layoutScene() added them in the order of the entries, so the
        // nth text takes the nth entry's colour.
        int i = 0;
        for (const GraphScene::Text &text : scene.texts) {
            if (text.owner != QLatin1String("legend"))
                continue;
            const QColor color = legend->entries.value(i++).color;
            const QRectF swatch(text.rect.left() - legend->swatchSize - 6.0,
                                text.rect.center().y() - legend->swatchSize / 2.0, legend->swatchSize, legend->swatchSize);
            painter.fillRect(swatch, color);
            painter.setPen(legend->textStyle.color);
            painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter, text.text);
        }
    }
    painter.restore();
}

// Searches the plots in reverse drawing order, so where two overlap the one painted on top answers
// first.
std::optional<Graph::Hit> Graph::hitTest(const QPointF &hostPoint, const QRectF &bounds) const
{
    const QRectF area = plotAreaRect(bounds);
    const PlotDrawContext context = drawContext(bounds);
    // Plots are tested in coordinates that start at the area's bottom left with y pointing up:
    // with left 50 and bottom 220, the host point (80, 200) becomes (30, 20).
    const QPointF local(hostPoint.x() - area.left(), area.bottom() - hostPoint.y());
    for (auto it = m_plots.rbegin(); it != m_plots.rend(); ++it) {
        Plot *plot = it->get();
        if (plot->isHidden())
            continue;
        if (const std::optional<int> index = plot->hitTest(local, context))
            return Hit{plot, *index};
    }
    return std::nullopt;
}
