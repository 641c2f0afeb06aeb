#include "widgets/FadeLayer.h"

#include "platform/BackingStoreImage.h"
#include "platform/ImageMemory.h"
#include "platform/PaintOnThisThread.h"
#include "plot/GraphDrawTurns.h"
#include "plot/LayerBands.h"
#include "widgets/BackingStoreReserve.h"
#include "widgets/PendingGeometryEvents.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// The memory of the pictures of layers that are not covering, for the next layer that covers,
// whichever popover it stands over: a popover's first fade then draws into memory touched by
// an earlier one's, rather than into fresh memory that costs milliseconds to touch, and the
// layers of many popovers keep no more memory than those fading at once need.
std::vector<QImage> &spareStores()
{
    static std::vector<QImage> stores;
    return stores;
}

const auto byArea = [](const QImage &a, const QImage &b) {
    return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
};

// The largest spare store, or a null image when none is spare. Stores beyond what two layers
// fading at once (one popover closing as another opens) need are let go here, when no
// picture of a spare store can be on show: a layer that has just uncovered may still show
// one in the turn it gives its stores back.
QImage takeSpareStore()
{
    constexpr std::size_t KeptStores = 4;
    std::vector<QImage> &stores = spareStores();
    while (stores.size() > KeptStores)
        stores.erase(std::min_element(stores.begin(), stores.end(), byArea));
    if (stores.empty())
        return QImage();
    const auto largest = std::max_element(stores.begin(), stores.end(), byArea);
    QImage store = std::move(*largest);
    stores.erase(largest);
    return store;
}

void giveBackStore(QImage &store)
{
    if (!store.isNull())
        spareStores().push_back(std::move(store));
    store = QImage();
}

} // namespace

int FadeLayer::readyStores(const QSize &pixels)
{
    const std::vector<QImage> &spares = spareStores();
    return int(std::count_if(spares.begin(), spares.end(), [&](const QImage &store) {
        return platform::ImageMemory::holds(store, pixels);
    }));
}

void FadeLayer::prepareStores(const QSize &pixels)
{
    // A fade takes two: what lies beneath the widget and the widget's picture.
    constexpr int StoresAFade = 2;
    static int touching = 0;
    for (int i = readyStores(pixels) + touching; i < StoresAFade && !pixels.isEmpty(); ++i) {
        ++touching;
        platform::ImageMemory::touchAhead(QCoreApplication::instance(),
                                          QImage(pixels, QImage::Format_ARGB32_Premultiplied), [](QImage &store) {
                                              --touching;
                                              giveBackStore(store);
                                          });
    }
}

FadeLayer::FadeLayer(QWidget *faded)
    : QWidget(faded->parentWidget())
    , m_faded(faded)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_pictureTimer = new QTimer(this);
    m_pictureTimer->setSingleShot(true);
    // A timer, not a queued call: a queued call would run in the pass that paints the
    // window after the covering turn, and lengthen it by the whole drawing.
    m_pictureTimer->setTimerType(Qt::PreciseTimer);
    m_pictureTimer->setInterval(1);
    connect(m_pictureTimer, &QTimer::timeout, this, [this] {
        if (!isCovering() || pictureReady())
            return;
        if (drawPictureStep())
            update();
        else
            m_pictureTimer->start();
    });
    hide();
}

void FadeLayer::cover(bool fadedOnScreen, qreal opacity, bool windowPainted)
{
    if (!m_faded || !m_faded->parentWidget())
        return;
    if (parentWidget() != m_faded->parentWidget())
        setParent(m_faded->parentWidget());
    setGeometry(m_faded->geometry());
    m_beneath = QImage();
    m_beneathDrawing = QImage();
    m_beneathBandsDrawn = 0;
    for (QImage *store : {&m_beneathStore, &m_pictureStore}) {
        if (store->isNull())
            *store = takeSpareStore();
    }
    if (!fadedOnScreen && !readStore(m_beneath, m_beneathStore, windowPainted))
        drawBeneath();
    // A widget on the screen is among the window's pixels already, as it is seen: read, not
    // drawn again (a tree of many widgets, such as the record editor, takes a frame to draw).
    m_picture = QImage();
    m_bandsDrawn = 0;
    m_heldBackGeometrySent = false;
    m_pictureTimer->stop();
    if (fadedOnScreen)
        readFaded();
    // What lies beneath a widget on the screen is drawn in a turn of its own, in line after
    // the graphs waiting for theirs: the covering turn often follows the change that closes
    // the widget (new data reaching the window beneath, its graphs redrawn a turn each), and
    // the widgets beneath, whole graphs among them, would lengthen it, or a graph's turn, by
    // their drawing. Until then the layer shows the widget as it is.
    if (fadedOnScreen) {
        if (!pictureReady()) {
            drawBeneath();
        } else {
            GraphDrawTurns::queue(this, [this] { return drawBeneathTurn(); });
        }
    }
    m_opacity = -1;
    setOpacity(opacity);
    show();
    raise();
    // Nothing of the widget shows yet: its picture is drawn in turns of its own, a
    // millisecond apart.
    if (!pictureReady())
        m_pictureTimer->start();
}

void FadeLayer::uncover()
{
    m_pictureTimer->stop();
    hide();
    // The memory stays for the next fade, of any layer: fresh, it costs milliseconds to
    // touch. The pictures are views of it, gone with it.
    m_beneath = QImage();
    m_beneathDrawing = QImage();
    m_beneathBandsDrawn = 0;
    m_picture = QImage();
    m_bandsDrawn = 0;
    giveBackStore(m_beneathStore);
    giveBackStore(m_pictureStore);
}

void FadeLayer::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    // Until what lies beneath is drawn the layer shows the widget's picture as it is, at any
    // opacity: nothing to paint again.
    if (m_beneath.isNull() && pictureReady())
        return;
    // A step that comes before the picture's own turn (the animation's clock already ticking
    // for another animation) shows what lies beneath a frame longer, rather than drawing the
    // whole widget within the step.
    if (m_opacity > 0 && !pictureReady() && !m_pictureTimer->isActive())
        drawPicture();
    update();
}

bool FadeLayer::pictureReady() const
{
    return !m_picture.isNull() && m_bandsDrawn >= PictureBands;
}

void FadeLayer::drawPicture()
{
    m_pictureTimer->stop();
    while (m_faded && !drawPictureStep()) {
    }
}

bool FadeLayer::drawPictureStep()
{
    if (!m_faded)
        return false;
    // The first drawing of any part of a shown window sends the move and resize events that
    // all its hidden widgets hold back (pages out of sight resized with the window), which
    // can take longer than the drawing: they are sent first, in turns of their own.
    // Once they are all sent the drawing goes on, in a turn of its own when they took long.
    if (!m_heldBackGeometrySent) {
        QElapsedTimer spent;
        spent.start();
        if (!PendingGeometryEvents::send(window(), TurnBudgetNs))
            return false;
        m_heldBackGeometrySent = true;
        if (spent.nsecsElapsed() > TurnBudgetNs / 2)
            return false;
    }
    // Drawn once for the whole fade: the widget's tree does not change while it fades.
    if (m_picture.isNull()) {
        QElapsedTimer spent;
        spent.start();
        clearImage(m_picture, m_pictureStore);
        m_bandsDrawn = 0;
        // A store grown onto fresh memory has cost a turn's share already.
        if (spent.nsecsElapsed() > TurnBudgetNs)
            return false;
    }
    const int height = (m_faded->height() + PictureBands - 1) / PictureBands;
    const QRect band(0, m_bandsDrawn * height, m_faded->width(), height);
    m_faded->render(&m_picture, band.topLeft(), QRegion(band), QWidget::DrawChildren);
    ++m_bandsDrawn;
    return pictureReady();
}

void FadeLayer::clearImage(QImage &view, QImage &store) const
{
    const qreal ratio = devicePixelRatioF();
    QImage &image = platform::ImageMemory::viewInStore(view, store, size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
}

void FadeLayer::paintWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    BackingStoreReserve::settle(top);
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
}

bool FadeLayer::readStore(QImage &view, QImage &store, bool windowPainted) const
{
    // The window's own pixels at the layer's place, as last painted. Whatever waits to be
    // painted is painted first: a store resized since its last paint holds nothing drawn, and
    // may not even be where its image says (see platform::backingStoreImage).
    QWidget *top = window();
    if (windowPainted)
        BackingStoreReserve::settle(top);
    else
        paintWindow(top);
    const QImage *pixels = platform::backingStoreImage(top->backingStore());
    if (!pixels)
        return false;
    const qreal ratio = pixels->devicePixelRatio();
    const QRect place(mapTo(top, QPoint(0, 0)), size());
    const QRect source((QPointF(place.topLeft()) * ratio).toPoint(), place.size() * ratio);
    if (pixels->isNull() || source.isEmpty() || !pixels->rect().contains(source))
        return false;
    // Opaque pixels without alpha are those of the drawn pictures, alpha full: read and drawn
    // pictures then share one format, and the kept memory serves both.
    const QImage::Format format = pixels->format() == QImage::Format_RGB32 ? QImage::Format_ARGB32_Premultiplied
                                                                           : pixels->format();
    platform::ImageMemory::copyInStore(view, store, *pixels, source, format);
    return true;
}

void FadeLayer::readFaded()
{
    // Only what the faded widget alone shows: nothing else may stand over it, and the window
    // must be on the screen for its pixels to be painted at all.
    QWidget *top = window();
    const QWindow *handle = top->windowHandle();
    if (!m_faded || !m_faded->isVisible() || !handle || !handle->isExposed())
        return;
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(m_faded.data()) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<QWidget *>(siblings.at(i));
        if (above && above != this && !above->isWindow() && !above->isHidden()
            && above->geometry().intersects(geometry()))
            return;
    }
    // Whatever waits to be painted is painted first, so that the pixels are those the
    // widget shows now.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    if (readStore(m_picture, m_pictureStore))
        m_bandsDrawn = PictureBands;
    else
        m_picture = QImage();
}

void FadeLayer::drawBeneath()
{
    m_beneathDrawing = QImage();
    m_beneathBandsDrawn = 0;
    clearImage(m_beneath, m_beneathStore);
    drawBeneathRows(m_beneath, geometry());
}

void FadeLayer::drawBeneathRows(QImage &beneath, const QRect &rows) const
{
    // The parent's background, then each of its other shown children under these rows of
    // this place, in their order from the bottom up; the faded widget and this layer left out.
    QWidget *parent = parentWidget();
    const QPoint origin = geometry().topLeft();
    parent->render(&beneath, rows.topLeft() - origin, QRegion(rows), QWidget::DrawWindowBackground);
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child == this || child == m_faded || child->isWindow() || child->isHidden())
            continue;
        const QRect overlap = child->geometry() & rows;
        if (overlap.isEmpty())
            continue;
        child->render(&beneath, overlap.topLeft() - origin, QRegion(overlap.translated(-child->pos())),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

int FadeLayer::beneathBands() const
{
    const qreal ratio = devicePixelRatioF();
    return std::max(BeneathBands, LayerBands::count((QSizeF(size()) * ratio).toSize(), LayerBands::TurnPixels));
}

int FadeLayer::beneathBandHeight(int bands) const
{
    // Bands meet on a row that lies on a whole device pixel: a band drawn to a row split
    // between two pixels would leave that pixel to neither, or to both.
    const qreal ratio = devicePixelRatioF();
    for (int rows = height() / bands; rows > 0; --rows) {
        const qreal pixels = rows * ratio;
        if (qFuzzyCompare(pixels, qreal(qRound(pixels))))
            return rows;
    }
    return height();
}

bool FadeLayer::drawBeneathTurn()
{
    if (!isCovering())
        return false;
    if (!m_beneath.isNull()) {
        // Drawn in an earlier turn: shown in this one, unless a step of the fade has shown
        // it meanwhile. (The same turn serves a layer covering afresh since, whose turn keeps
        // the place in line of the one still waiting.)
        if (m_beneathShown)
            return false;
        update();
        return true;
    }
    const QRect place = geometry();
    const int bands = beneathBands();
    const int bandHeight = beneathBandHeight(bands);
    if (m_beneathBandsDrawn == 0) {
        clearImage(m_beneathDrawing, m_beneathStore);
    } else if (m_beneathDrawing.deviceIndependentSize().toSize() != place.size()) {
        // Moved to another size between its bands: begun again in a turn of its own.
        m_beneathBandsDrawn = 0;
        GraphDrawTurns::continueLater(this, [this] { return drawBeneathTurn(); });
        return false;
    }
    const int top = m_beneathBandsDrawn * bandHeight;
    const bool last = m_beneathBandsDrawn + 1 >= bands || top + bandHeight >= place.height();
    const QRect rows = last ? QRect(QPoint(place.x(), place.y() + top), place.bottomRight())
                            : QRect(place.x(), place.y() + top, place.width(), bandHeight);
    drawBeneathRows(m_beneathDrawing, rows);
    ++m_beneathBandsDrawn;
    if (!last) {
        // What lies beneath a large popover, with the graphs beneath it, took more than half
        // a frame to draw at once at twice the pixels: the rest in a turn of its own.
        GraphDrawTurns::continueLater(this, [this] { return drawBeneathTurn(); });
        return false;
    }
    m_beneath = std::exchange(m_beneathDrawing, QImage());
    m_beneathBandsDrawn = 0;
    m_beneathShown = false;
    // Shown in a turn after this one, unless a step of the fade shows it first: the layer's
    // paint, two pictures of the widget's size, joined to the drawing took longer again.
    GraphDrawTurns::continueLater(this, [this] { return drawBeneathTurn(); });
    return false;
}

void FadeLayer::paintEvent(QPaintEvent *event)
{
    GraphDrawTurns::painted(this);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRegion region = event->region();
    if (m_beneath.isNull()) {
        // What lies beneath is still to be drawn: the widget, read from the window, as it is.
        if (pictureReady())
            platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_picture, region);
        return;
    }
    platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_beneath, region);
    // (On the window: a picture taken of the layer shows nothing of it on the screen.)
    QBackingStore *store = backingStore();
    if (store && redirected(nullptr) == store->paintDevice())
        m_beneathShown = true;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_opacity > 0 && pictureReady()) {
        painter.setOpacity(m_opacity);
        platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_picture, region);
    }
}
