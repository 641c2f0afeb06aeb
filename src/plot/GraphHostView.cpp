#include "plot/GraphHostView.h"

#include "plot/BarPlot.h"
#include "plot/PieChart.h"
#include "plot/ScatterPlot.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

namespace {
// A press that moves further than this is a drag, not a click.
constexpr double DragThreshold = 3.0;
} // namespace

GraphHostView::GraphHostView(QWidget *parent)
    : QWidget(parent)
    , m_graph(new Graph(this))
{
    connect(m_graph, &Graph::needsDisplay, this, &GraphHostView::invalidate);
}

GraphHostView::~GraphHostView() = default;

void GraphHostView::invalidate()
{
    m_layerValid = false;
    // Drawn in a turn of its own rather than in the one that changed the graph: a change
    // that redraws much of the window at once (new data reaching every pane of the dashboard)
    // then takes two shorter turns instead of one long one.
    if (std::exchange(m_redrawQueued, true))
        return;
    // (A timer rather than a queued call: queued calls run in the same pass of the loop.)
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        if (std::exchange(m_redrawQueued, false))
            update();
    });
}

void GraphHostView::renderTo(QPainter &painter, const QRectF &rect) const
{
    const QRectF layoutRect = m_printRect ? QRectF(rect.topLeft(), m_printRect->size()) : rect;
    painter.save();
    if (m_printRect && !m_printRect->size().isEmpty()) {
        // Laid out at the print size, then scaled into the target.
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / m_printRect->width(), rect.height() / m_printRect->height());
        m_graph->draw(painter, QRectF(QPointF(), m_printRect->size()));
    } else {
        m_graph->draw(painter, layoutRect);
    }
    painter.restore();
}

QImage GraphHostView::imageOfLayer() const
{
    const QSize size = m_printRect ? m_printRect->size().toSize() : this->size();
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_graph->draw(painter, QRectF(QPointF(), size));
    return image;
}

QPointF GraphHostView::viewPointOfPlotPoint(double x, double y) const
{
    const QRectF area = plotAreaRect();
    const QPointF p = m_graph->plotSpace().plotAreaPointOfPlotPoint(x, y, area.size());
    return {area.left() + p.x(), area.bottom() - p.y()};
}

QPointF GraphHostView::plotAreaPointToView(const QPointF &plotAreaPoint, const QWidget *target) const
{
    const QRectF area = plotAreaRect();
    const QPointF here(area.left() + plotAreaPoint.x(), area.bottom() - plotAreaPoint.y());
    if (!target || target == this)
        return here;
    return target->mapFromGlobal(mapToGlobal(here));
}

QImage &GraphHostView::layerOfSize(const QSize &pixels)
{
    if (m_layer.size() == pixels)
        return m_layer;
    // A window edge dragged resizes the view at every step; a new image each time would
    // have the system hand over (and clear) fresh memory for every step. The pixels live in
    // a store that only grows, in steps, or shrinks when far too large; the layer is the
    // store's top-left corner at the view's size.
    constexpr int Step = 128;
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    const bool tooSmall = m_layerStore.width() < pixels.width() || m_layerStore.height() < pixels.height();
    const bool farTooLarge = qint64(m_layerStore.width()) * m_layerStore.height() > 4 * (needed + Step * Step);
    m_layer = QImage();
    if (tooSmall || farTooLarge)
        m_layerStore = QImage((pixels.width() + Step - 1) / Step * Step, (pixels.height() + Step - 1) / Step * Step,
                              QImage::Format_ARGB32_Premultiplied);
    m_layer = QImage(m_layerStore.bits(), pixels.width(), pixels.height(), m_layerStore.bytesPerLine(),
                     QImage::Format_ARGB32_Premultiplied);
    return m_layer;
}

void GraphHostView::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    const bool layerCurrent = m_layerValid && m_layer.size() == pixels;
    const bool whole = (QRegion(rect()) - event->region()).isEmpty();
    // A whole paint on the screen shows the graph as it is now: a redraw still queued has
    // nothing to add. (Not a render into a picture: the screen still waits for that redraw.)
    QBackingStore *store = backingStore();
    if (whole && store && redirected(nullptr) == store->paintDevice())
        m_redrawQueued = false;
    if (!layerCurrent && whole) {
        // The whole view is painted afresh (a first showing, new data, a resize step): the
        // graph goes straight into the window's backing store. Drawing it into the layer
        // first would clear and copy megabytes for nothing, and first touch fresh memory on
        // a first showing; the layer is made when a part of the view is painted again, as
        // under a popover, where one copy from it beats drawing the whole graph.
        QPainter painter(this);
        m_graph->draw(painter, rect());
        return;
    }
    if (!layerCurrent) {
        QImage &layer = layerOfSize(pixels);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        m_graph->draw(layerPainter, rect());
        m_layerValid = true;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_layer);
}

void GraphHostView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layerValid = false;
}

void GraphHostView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = m_lastDragPoint = event->position();
    if (const std::optional<Graph::Hit> hit = m_graph->hitTest(event->position(), rect())) {
        if (const auto *bars = dynamic_cast<const BarPlot *>(hit->plot))
            bars->barTouchDown(hit->index);
        else if (const auto *pie = dynamic_cast<const PieChart *>(hit->plot))
            pie->sliceTouchDown(hit->index);
    }
    event->accept();
}

void GraphHostView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF p = event->position();
    if (!m_dragging && QLineF(p, m_pressPoint).length() < DragThreshold)
        return;
    m_dragging = true;
    PlotSpace &space = m_graph->plotSpace();
    if (space.allowsUserInteraction()) {
        // Drags are handed on y-up, as the plot area measures them.
        const QPointF displacement(p.x() - m_lastDragPoint.x(), -(p.y() - m_lastDragPoint.y()));
        space.displaceBy(displacement, plotAreaRect().size());
        m_graph->setNeedsDisplay();
    }
    m_lastDragPoint = p;
    event->accept();
}

void GraphHostView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    if (const std::optional<Graph::Hit> hit = m_graph->hitTest(event->position(), rect())) {
        if (const auto *scatter = dynamic_cast<const ScatterPlot *>(hit->plot))
            scatter->symbolWasSelected(hit->index);
        else if (const auto *bars = dynamic_cast<const BarPlot *>(hit->plot))
            bars->barWasSelected(hit->index);
        else if (const auto *pie = dynamic_cast<const PieChart *>(hit->plot))
            pie->sliceWasSelected(hit->index);
    } else if (plotAreaRect().contains(event->position())) {
        m_graph->plotAreaWasSelected();
    }
    event->accept();
}
