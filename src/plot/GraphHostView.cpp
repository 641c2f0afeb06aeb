#include "plot/GraphHostView.h"

#include "plot/BarPlot.h"
#include "plot/GraphDrawTurns.h"
#include "plot/LayerBands.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"
#include "platform/BackingStoreImage.h"
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/PaintOnThisThread.h"
#include "platform/WindowLiveResize.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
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
    // A step of the fade leaves its layer as it is; any other change is drawn into it again.
    if (!m_fadeStepping && (std::exchange(m_fadeLayerValid, false) || std::exchange(m_fadeBandsDrawn, 0) > 0))
        ++m_fadeLayersSpoilt;
    spoilLayer();
    // The picture no longer shows the graph as it is. During a drag it stands in until the
    // drag ends, whatever changed (the pages' own layouts follow every step), and the graph
    // is then drawn exactly; outside one, only for a part of the view painted again before
    // the redraw queued below, and a drag begun later draws its first step exactly.
    m_pictureExact = false;
    if (!windowDragged())
        m_pictureOutdated = true;
    // A graph that keeps its picture while hidden is shown again soon: changed meanwhile, it
    // is drawn ahead into its layer, and the showing only copies that.
    if (m_drawsAheadWhileHidden && !isVisible() && window()->isVisible())
        drawLayerWhenQuiet();
    // Drawn in a turn of its own rather than in the one that changed the graph: a change
    // that redraws much of the window at once (new data reaching every pane of the dashboard)
    // then takes shorter turns, the graphs one a turn, instead of one long one.
    queueRedraw();
}

bool GraphHostView::windowDragged() const
{
    const platform::WindowLiveResize *live = m_liveResize;
    return live && live->isResizing();
}

bool GraphHostView::dragShowsPicture() const
{
    // A view not drawn since it was shown has no picture for a drag's steps to show (a page
    // chosen while the window settles from a drag): it is drawn as at any showing.
    return windowDragged() && m_drawnSinceShown;
}

void GraphHostView::queueRedraw()
{
    m_redrawQueued = true;
    GraphDrawTurns::queue(this, [this] { return takeRedrawTurn(); });
}

bool GraphHostView::takeRedrawTurn()
{
    if (!m_redrawQueued || !isVisible())
        return false;
    // A graph larger than WholeDrawPixels goes into its layer a band a turn, and the turn
    // after the last shows it by a copy: drawn whole, it held one turn for as long as all
    // the bands take (a page's line chart at twice the pixels, some 10 ms). Not during a drag,
    // whose every step would spoil the bands: its steps show the picture; but a page shown
    // as the window settles from a drag has no picture yet, and its first drawing is banded
    // as at any showing. Nor during a fade, whose frames draw the graph their own way, and
    // come faster than the bands.
    const QSize pixels = devicePixels();
    const bool fading = m_fadeOpacity < 1.0 && fadingPlots();
    if (drawnInBandsOnView(pixels) && !dragShowsPicture() && !fading && !layerShowsGraphAt(pixels)) {
        drawLayerBand(pixels, devicePixelRatioF(), LayerBands::count(pixels, LayerBandPixels));
        m_layerDrawnInTurns = true;
        GraphDrawTurns::continueLater(this, [this] { return takeRedrawTurn(); });
        return false;
    }
    m_redrawQueued = false;
    m_turnGiven = true;
    update();
    return true;
}

void GraphHostView::fadeInPlots(const QList<Plot *> &plots, double from, int durationMs)
{
    m_runningFades.removeIf([](const RunningFade &running) { return running.animation.isNull(); });
    endFade();
    const quint64 fade = ++m_fadeNumber;
    m_fadePlots = plots;
    auto start = [this, fade, plots, from, durationMs] {
        QVariantAnimation *animation = PlotAnimation::animate(
            this, from, 1.0, durationMs, [this, fade, plots](double v) { setFadeOpacity(fade, plots, v); });
        if (animation)
            m_runningFades.append({QPointer<QVariantAnimation>(animation), plots});
    };
    // A graph on view whose redraw waits for its turn starts fading once that turn has drawn
    // it, with its plots not yet showing: the person sees the whole fade, and the graph's
    // first drawing leaves the fading plots out.
    if (PlotAnimation::enabled() && isVisible() && m_redrawQueued) {
        setFadeOpacity(fade, plots, from);
        m_pendingFadeStart = std::move(start);
        return;
    }
    start();
}

void GraphHostView::startPendingFade()
{
    if (std::function<void()> start = std::exchange(m_pendingFadeStart, nullptr))
        start();
}

void GraphHostView::finishFade()
{
    // The fade (perhaps still waiting to start), and earlier ones a later one replaced that
    // still fade plots of their own; stopped, their animations change nothing more.
    QList<Plot *> plots = m_fadePlots;
    for (const RunningFade &running : std::exchange(m_runningFades, {})) {
        if (QVariantAnimation *animation = running.animation.data()) {
            plots += running.plots;
            animation->stop();
            animation->deleteLater();
        }
    }
    if (plots.isEmpty())
        return;
    endFade();
    // A change of the graph like any other: the whole graph is drawn again.
    const QList<Plot *> graphPlots = m_graph->allPlots();
    for (Plot *plot : plots)
        if (graphPlots.contains(plot))
            plot->setOpacity(1.0);
}

void GraphHostView::setFadeOpacity(quint64 fade, const QList<Plot *> &plots, double opacity)
{
    const bool current = fade == m_fadeNumber && !m_fadePlots.isEmpty();
    if (!current) {
        // A fade that a later one replaced still sets the opacity of its plots that the later
        // one does not fade, as a change of the graph; the later fade alone sets the others'.
        for (Plot *plot : plots)
            if (!m_fadePlots.contains(plot))
                plot->setOpacity(opacity);
        return;
    }
    m_fadeOpacity = opacity;
    m_fadeStepping = true;
    for (Plot *plot : plots)
        plot->setOpacity(opacity);
    m_fadeStepping = false;
    if (opacity >= 1.0)
        endFade();
}

void GraphHostView::endFade()
{
    m_pendingFadeStart = nullptr;
    m_fadePlots.clear();
    m_fadeLayerValid = false;
    m_fadeBandsDrawn = 0;
    m_fadeLayersSpoilt = 0;
    m_fadeLayer = QImage();
    // The memory goes back to the picture, which the next whole paint keeps in it.
    if (m_pictureStore.isNull())
        m_pictureStore = std::move(m_fadeStore);
    m_fadeStore = QImage();
}

std::optional<QList<const Plot *>> GraphHostView::fadingPlots() const
{
    if (m_fadePlots.isEmpty())
        return std::nullopt;
    // Every plot of the fade is still the graph's and at the fade's opacity.
    const QList<Plot *> plots = m_graph->allPlots();
    QList<const Plot *> fading;
    for (Plot *plot : m_fadePlots) {
        if (!plots.contains(plot) || plot->opacity() != m_fadeOpacity)
            return std::nullopt;
        fading << plot;
    }
    return fading;
}

QSize GraphHostView::devicePixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool GraphHostView::drawFadeLayerBand(int bands)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = devicePixels();
    if (m_fadeLayerValid && m_fadeLayer.size() == pixels)
        return true;
    const std::optional<QList<const Plot *>> fading = fadingPlots();
    if (!fading || m_fadeLayersSpoilt >= 2)
        return true;
    // Bands drawn at another size are begun again, as after any other change of the graph.
    if (m_fadeBandsDrawn > 0 && (m_fadeLayer.size() != pixels || m_fadeLayer.devicePixelRatio() != ratio)) {
        m_fadeBandsDrawn = 0;
        if (++m_fadeLayersSpoilt >= 2)
            return true;
    }
    if (m_fadeBandsDrawn == 0) {
        // The picture no longer shows the graph while it fades: the layer takes its memory,
        // which the window's frames have touched already, rather than memory of its own made
        // fresh. Without it (no whole paint yet) the frames draw the fading plots themselves.
        if (m_fadeStore.isNull() && m_pictureStore.isNull())
            return true;
        if (m_fadeStore.isNull()) {
            m_picture = QImage();
            m_pictureExact = false;
            m_fadeStore = std::exchange(m_pictureStore, QImage());
        }
        QImage &layer = platform::ImageMemory::viewInStore(m_fadeLayer, m_fadeStore, pixels,
                                                           QImage::Format_ARGB32_Premultiplied,
                                                           platform::ImageMemory::FreshPages::TakenBandByBand);
        layer.setDevicePixelRatio(ratio);
    }
    LayerBands::draw(m_fadeLayer, m_fadeBandsDrawn, bands,
                     [&](QPainter &painter) { m_graph->drawPlotsOpaque(painter, rect(), *fading); });
    if (++m_fadeBandsDrawn < bands)
        return false;
    m_fadeBandsDrawn = 0;
    m_fadeLayerValid = true;
    return true;
}

void GraphHostView::drawFadeLayerSoon()
{
    if (m_fadePlots.isEmpty() || m_fadeLayerQueued)
        return;
    if (m_fadeLayerValid && m_fadeLayer.size() == devicePixels()) {
        startPendingFade();
        return;
    }
    m_fadeLayerQueued = true;
    // In turns of their own, before the fade's next frame: the frame then only composites it.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        m_fadeLayerQueued = false;
        if (!isVisible())
            return;
        // A running fade's next frame needs the layer whole. One still to begin (its plots
        // not showing yet) has it drawn a band of rows a turn, and begins once the layer is
        // whole or cannot be had: at twice the pixels a large graph's plots took more than
        // half a frame to draw at once.
        const int bands = m_pendingFadeStart ? LayerBands::count(devicePixels(), LayerBandPixels) : 1;
        if (drawFadeLayerBand(bands))
            startPendingFade();
        else
            drawFadeLayerSoon();
    });
}

bool GraphHostView::paintFadeFrame(const QSize &pixels, const QRegion &region)
{
    if (m_fadeOpacity >= 1.0)
        return false;
    const std::optional<QList<const Plot *>> fading = fadingPlots();
    if (!fading)
        return false;
    // The rest of the graph, with the fading plots over it: from their layer, or, without it
    // (a fade begun, changed or shown again), drawn as they are while the layer follows in a
    // turn of its own. A part painted again (under a popover, a spinner) is painted so too,
    // rather than through a layer of the whole graph made for it.
    QPainter painter(this);
    m_graph->drawLeavingOut(painter, rect(), *fading);
    if (m_fadeLayerValid && m_fadeLayer.size() == pixels) {
        painter.setOpacity(m_fadeOpacity);
        platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_fadeLayer, region);
    } else {
        if (m_fadeOpacity > 0.0)
            m_graph->drawPlotsOnly(painter, rect(), *fading);
        drawFadeLayerSoon();
    }
    m_showsPicture = false;
    return true;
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

void GraphHostView::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = devicePixels();
    const bool layerCurrent = layerShowsGraphAt(pixels);
    const bool whole = (QRegion(rect()) - event->region()).isEmpty();
    // A whole paint on the screen shows the graph as it is now: a redraw still queued has
    // nothing to add. (Not a render into a picture: the screen still waits for that redraw.)
    QBackingStore *store = backingStore();
    QPoint offset;
    const bool onWindow = store && redirected(&offset) == store->paintDevice();
    const bool resizing = windowDragged();
    // The first paint on the window after the graph's turn came (whole unless a widget
    // above it covers a part of it).
    const bool turnGiven = onWindow && std::exchange(m_turnGiven, false);
    // (A fade that holds the picture's memory has shown the graph.)
    const bool nothingShown = m_picture.isNull() && m_fadeStore.isNull();
    if (m_firstDrawnInATurnOfItsOwn && onWindow && !layerCurrent && nothingShown && !turnGiven && !dragShowsPicture()) {
        // Nothing of the graph is on the screen yet (a first showing, a showing again without
        // a layer drawn ahead): it is drawn in a turn of its own, as a change is, and the
        // panes shown with it (the other graphs of the page among them) do not wait for it.
        // Meanwhile what lies under it shows, as it did before the showing. So too for a page
        // shown while the window settles from a drag (chosen just after it): with no picture
        // to scale, the graph drawn in the showing's pass held that pass for as long again.
        // A drag's own steps over a graph that keeps no picture draw it as they go.
        if (whole || m_redrawQueued) {
            queueRedraw();
            return;
        }
    }
    if (onWindow && whole)
        m_redrawQueued = false;
    if (onWindow && (whole || turnGiven)) {
        GraphDrawTurns::painted(this);
        // The graph is drawn now, its fading plots not yet showing: their fade begins once
        // their layer is drawn.
        if (m_pendingFadeStart)
            drawFadeLayerSoon();
    }
    if (onWindow && resizing && !m_picture.isNull() && !m_pictureOutdated) {
        // A step of a drag: the graph as last shown, scaled to the view (pixel for pixel,
        // without smoothing, which would cost as much as drawing the graph).
        QPainter painter(this);
        painter.drawImage(QRectF(rect()), m_picture);
        m_showsPicture = true;
        return;
    }
    const bool pictureInPlace = m_picture.size() == pixels && m_pictureAt == (QPointF(-offset) * ratio).toPoint();
    // The picture taken where the view lies now stands for the graph while the graph is
    // unchanged since the window last showed it whole there (a page shown again, a part
    // painted again under a popover or an overlay that shows): the same pixels, copied
    // rather than drawn. On a part painted again while the graph's redraw waits for a turn
    // of its own (the panes beside it repainting with new data in this one), the graph as
    // last shown stands in there until that turn draws it whole, rather than drawing it
    // whole into the layer now as well.
    if (onWindow && pictureInPlace && (m_pictureExact || (!whole && m_redrawQueued))) {
        QPainter painter(this);
        platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_picture, event->region());
        if (whole)
            m_showsPicture = false;
        return;
    }
    // A frame of a fade, on the window; a render into a picture draws the graph itself.
    if (onWindow && paintFadeFrame(pixels, event->region())) {
        // A whole paint keeps its picture, as any does, while the fade holds no memory: the
        // fade's layer takes that memory, touched by the copy, rather than memory of its own.
        if (whole)
            keepShownPicture(store, offset);
        return;
    }
    // (A render once the redraw's turn has come, before its paint, goes into the layer as
    // well: that paint is still to draw the change.)
    if (!layerCurrent && whole && (onWindow || !(m_redrawQueued || m_turnGiven))) {
        // The whole view is painted afresh (a first showing, new data, the end of a drag):
        // the graph goes straight into the window's backing store. Drawing it into the layer
        // first would clear and copy megabytes for nothing, and first touch fresh memory on
        // a first showing; the layer is made when a part of the view is painted again, as
        // under a popover, where one copy from it beats drawing the whole graph. A change
        // rendered into a picture before its turn on the window (what lies beneath a popover
        // that fades out) goes into the layer, and that turn copies it rather than drawing
        // the graph a second time.
        if (!onWindow && m_shownLayerBands > 0) {
            // A render shows the graph as the window shows it: laid over what lies under it
            // from a layer drawn in as many bands. A translucent pixel can come out a shade
            // apart from one drawn straight onto it, or drawn in other bands.
            QImage through(pixels, QImage::Format_ARGB32_Premultiplied);
            through.setDevicePixelRatio(ratio);
            const int bands = m_shownLayerBands;
            for (int band = 0; band < bands; ++band)
                LayerBands::draw(through, band, bands, [this](QPainter &layerPainter) { m_graph->draw(layerPainter, rect()); });
            QPainter painter(this);
            painter.drawImage(QPointF(0, 0), through);
        } else {
            QPainter painter(this);
            m_graph->draw(painter, rect());
            if (onWindow)
                m_shownLayerBands = 0;
        }
    } else if (!layerCurrent && !whole && !m_fadePlots.isEmpty()) {
        // A part painted while the graph fades in (a render of what lies beneath a popover, a
        // band at a time): each step of the fade changes the graph, so a layer of the whole
        // graph made for this part would be spoilt before anything copied from it again. The
        // graph is drawn straight, clipped to the part, as a fade's frames draw a part.
        QPainter painter(this);
        m_graph->draw(painter, rect());
    } else {
        if (!layerCurrent)
            drawLayer(pixels, ratio);
        {
            QPainter painter(this);
            platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_layer, event->region());
        }
        if (whole && onWindow) {
            m_shownLayerBands = m_layerBands;
            // A layer drawn in bands only to split the graph's drawing into short turns has
            // served. Its memory, which the bands touched, takes the picture kept below, rather
            // than memory made fresh for it (at twice the pixels, some 20 ms of first writes on
            // a virtual machine); no more memory is held than for a graph drawn whole. (One
            // drawn ahead while hidden has its layer drawn again then, as after a straight
            // drawing.)
            if (std::exchange(m_layerDrawnInTurns, false)) {
                if (m_fadeStore.isNull() && !platform::ImageMemory::holds(m_pictureStore, pixels))
                    m_pictureStore = std::move(m_layerStore);
                dropLayer();
            }
        }
    }
    // What the window holds of the view after a whole paint, before the widgets above it
    // paint, is the graph over what lies under it: the picture a drag shows.
    if (whole && onWindow) {
        m_showsPicture = false;
        m_drawnSinceShown = true;
        keepShownPicture(store, offset);
        // The fade's frames to come (the graph's plots fading in as it shows).
        drawFadeLayerSoon();
    }
}

void GraphHostView::drawLayer(const QSize &pixels, qreal ratio)
{
    m_layerBandsDrawn = 0;
    drawLayerBand(pixels, ratio, 1);
}

bool GraphHostView::drawLayerBand(const QSize &pixels, qreal ratio, int bands)
{
    if (m_layerBandsDrawn > 0 && (m_layer.size() != pixels || m_layer.devicePixelRatio() != ratio))
        m_layerBandsDrawn = 0;
    if (m_layerBandsDrawn == 0) {
        // Each band takes the pages of its own rows and clears them (see LayerBands): a store made
        // fresh at 4K twice over is some 9 ms of pages taken at once.
        QImage &layer = platform::ImageMemory::viewInStore(m_layer, m_layerStore, pixels, QImage::Format_ARGB32_Premultiplied,
                                                           platform::ImageMemory::FreshPages::TakenBandByBand);
        layer.setDevicePixelRatio(ratio);
    }
    LayerBands::draw(m_layer, m_layerBandsDrawn, bands, [this](QPainter &painter) { m_graph->draw(painter, rect()); });
    if (++m_layerBandsDrawn < bands)
        return false;
    m_layerBands = bands;
    m_layerValid = true;
    m_layerBandsDrawn = 0;
    return true;
}

void GraphHostView::spoilLayer()
{
    m_layerValid = false;
    m_layerBandsDrawn = 0;
}

void GraphHostView::dropLayer()
{
    spoilLayer();
    m_layer = QImage();
    m_layerStore = QImage();
}

void GraphHostView::drawLayerWhenQuiet()
{
    if (!m_quietTimer) {
        // Changes come in runs (an animation's frames, a reload's steps): the layer is drawn
        // once they have stopped for a while, in an idle turn.
        m_quietTimer = new QTimer(this);
        m_quietTimer->setSingleShot(true);
        m_quietTimer->setInterval(QuietMs);
        connect(m_quietTimer, &QTimer::timeout, this, [this] {
            platform::IdleTurns::run(this, [this] {
                if (isVisible() || m_layerValid || !window()->isVisible()) {
                    stopWatchingWindowFrames();
                    return false;
                }
                // The page shown draws frames at short intervals (an animation): drawing the
                // graph between two of them would hold the next one back by as long. The
                // layer waits for a moment without frames before its first band.
                if (m_layerBandsDrawn == 0 && m_sinceWindowFrame.isValid() && m_sinceWindowFrame.elapsed() < QuietMs) {
                    m_quietTimer->start();
                    return false;
                }
                stopWatchingWindowFrames();
                const qreal ratio = devicePixelRatioF();
                const QSize pixels = devicePixels();
                return !drawLayerBand(pixels, ratio, LayerBands::count(pixels, LayerBandPixels));
            });
        });
    }
    // The window's frames are watched from now until the layer is drawn.
    if (!std::exchange(m_watchesWindowFrames, true))
        window()->installEventFilter(this);
    m_quietTimer->start();
}

void GraphHostView::stopWatchingWindowFrames()
{
    if (std::exchange(m_watchesWindowFrames, false))
        window()->removeEventFilter(this);
    m_sinceWindowFrame.invalidate();
}

bool GraphHostView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchesWindowFrames && watched == window() && event->type() == QEvent::UpdateRequest)
        m_sinceWindowFrame.restart();
    return QWidget::eventFilter(watched, event);
}

void GraphHostView::keepShownPicture(QBackingStore *store, const QPoint &offset)
{
    // While a fade holds the picture's memory, its layer stands in for the picture.
    if (!m_fadeStore.isNull())
        return;
    if (const QImage *shown = platform::backingStoreImage(store))
        keepPicture(*shown, -offset);
}

void GraphHostView::keepPicture(const QImage &shown, const QPoint &at)
{
    const qreal ratio = shown.devicePixelRatio();
    const QRect source(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)),
                       (QSizeF(size()) * ratio).toSize());
    if (source.isEmpty() || !shown.rect().contains(source)) {
        m_picture = QImage();
        m_pictureExact = false;
        return;
    }
    // Memory touched ahead for a picture of this size serves as its store.
    using platform::ImageMemory;
    if (!m_nextPictureStore.isNull() && ImageMemory::holds(m_nextPictureStore, source.size())
        && !ImageMemory::holds(m_pictureStore, source.size())) {
        m_picture = QImage();
        m_pictureStore = std::exchange(m_nextPictureStore, QImage());
    }
    platform::ImageMemory::copyInStore(m_picture, m_pictureStore, shown, source);
    m_pictureExact = true;
    m_pictureOutdated = false;
    m_pictureAt = source.topLeft();
}

void GraphHostView::windowSettled()
{
    // Memory made ready, or the wait for it run out, while the window is dragged again is left
    // to the end of that drag, which draws the graph: a turn given now would only show the
    // picture at a step.
    if (!m_showsPicture || windowDragged())
        return;
    using platform::ImageMemory;
    const QSize pixels = devicePixels();
    // Drawn exactly in a turn of its own: the window's other graphs settle at the same moment,
    // and all of them drawn in one pass would hold it for as long as they take together.
    if (ImageMemory::holds(m_pictureStore, pixels) || ImageMemory::holds(m_nextPictureStore, pixels)
        || !m_fadeStore.isNull()) {
        queueRedraw();
        return;
    }
    // The scaled picture stays a few turns longer while memory for the exact one is touched.
    QTimer::singleShot(SettledMemoryWaitMs, this, [this] {
        if (m_showsPicture && !windowDragged())
            queueRedraw();
    });
    if (std::exchange(m_pictureMemoryTouching, true))
        return;
    ImageMemory::touchAhead(
        this, QImage(ImageMemory::storeSize(pixels), QImage::Format_ARGB32_Premultiplied),
        [this](QImage &store) {
            m_pictureMemoryTouching = false;
            // Kept only while it fits the view and the picture's store is still too small:
            // hidden meanwhile, the view gave its memory back; drawn exactly already (the
            // wait ran out), it took a store of its own; grown again, it waits for more.
            const QSize now = devicePixels();
            if (isVisible() && ImageMemory::holds(store, now) && !ImageMemory::holds(m_pictureStore, now))
                m_nextPictureStore = std::move(store);
            windowSettled();
        });
}

void GraphHostView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view given back the size its layer shows the graph at keeps the layer: a page hidden
    // while the window went out and back is told of its size only as it shows again, at the
    // size it had.
    const bool layerFits = layerShowsGraphAt(devicePixels()) && m_layer.devicePixelRatio() == devicePixelRatioF();
    if (!layerFits)
        spoilLayer();
    m_pictureExact = false;
}

void GraphHostView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_drawnSinceShown = false;
    // A layer drawn ahead only in part is begun again the next time.
    m_layerBandsDrawn = 0;
    // The window's drags, followed from before the first of them (and again in another
    // window after a move).
    platform::WindowLiveResize *live = platform::WindowLiveResize::of(this);
    if (live != m_liveResize) {
        if (m_liveResize)
            disconnect(m_liveResize, nullptr, this, nullptr);
        m_liveResize = live;
        connect(live, &platform::WindowLiveResize::settled, this, &GraphHostView::windowSettled);
    }
}

void GraphHostView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A fade is the graph's arrival: hidden before its end, the view shows the whole graph
    // when it comes back (drawn ahead meanwhile where it draws ahead), not the fade's last
    // frames drawn over again at its showing.
    finishFade();
    // Shown again, the view is painted whole and keeps a new picture; the memory is freed
    // meanwhile, for the images of the page shown now.
    m_picture = QImage();
    m_pictureExact = false;
    m_pictureStore = QImage();
    m_nextPictureStore = QImage();
    m_showsPicture = false;
    // One shown again soon has its graph drawn ahead into its layer, once that page is up.
    if (m_drawsAheadWhileHidden && !m_layerValid)
        drawLayerWhenQuiet();
    // A layer begun in bands to split the graph's drawing into short turns, and hidden before
    // it was shown, goes with the showing, as the picture does.
    if (std::exchange(m_layerDrawnInTurns, false) && !m_drawsAheadWhileHidden)
        dropLayer();
}

void GraphHostView::changeEvent(QEvent *event)
{
    // What lies under the graph may follow the palette without the graph being told.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_pictureExact = false;
    QWidget::changeEvent(event);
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
