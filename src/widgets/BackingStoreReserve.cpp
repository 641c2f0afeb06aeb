#include "widgets/BackingStoreReserve.h"

#include "platform/BackingStoreImage.h"
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/PagePrefault.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <cmath>


namespace {
// Bytes of an image of `pixels` in the depth of `image`, as the store lays its rows out.
std::size_t bytesAtSize(const QImage &image, const QSize &pixels)
{
    return std::size_t(pixels.width()) * std::size_t(image.depth() / 8) * std::size_t(pixels.height());
}

QSize devicePixels(const QWidget *window, const QSize &size)
{
    return size * window->devicePixelRatio();
}

// Bytes of the store's `image` that a store of the window's own size takes: its rows come first
// in the segment, whatever size the store has now.
std::size_t windowBytesIn(const QImage &image, const QWidget *window)
{
    return std::min(std::size_t(image.sizeInBytes()), bytesAtSize(image, devicePixels(window, window->size())));
}
} // namespace

BackingStoreReserve::BackingStoreReserve(QWidget *window)
    : QObject(window)
{
    if (applies())
        window->installEventFilter(this);
}

bool BackingStoreReserve::applies()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void BackingStoreReserve::settle(QWidget *window)
{
    if (!window)
        return;
    if (auto *reserve = window->findChild<BackingStoreReserve *>(QString(), Qt::FindDirectChildrenOnly))
        reserve->finishCarry(window);
}

bool BackingStoreReserve::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedHandle) {
        // The window uncovered: shown from the store as it is, unless something waits to be
        // painted. The picture goes back first.
        if (event->type() == QEvent::Expose)
            finishCarry(static_cast<QWidget *>(parent()));
        return QObject::eventFilter(watched, event);
    }
    auto *window = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        // The picture first (at another size the window is drawn whole). Then, before the
        // paint of the new size, which would otherwise make the store itself: a window
        // resized before its reserve was made gets it at once.
        finishCarry(window);
        if (m_framed)
            reserveFor(window);
        else if (window->isVisible())
            sizeStore(window, window->size());
        break;
    case QEvent::UpdateRequest:
        m_sinceFrame.restart();
        // A frame is asked for: drawn over the picture put back, as over any frame before.
        finishCarry(window);
        [[fallthrough]];
    case QEvent::Paint:
        // The window's first frame is drawn in this turn (the event is handled after the
        // filters have seen it). The reserve waits until the start has settled and the window
        // pauses, then takes idle turns: a store made while the window fills would hold its
        // frames back.
        if (!m_framed && window->isVisible()) {
            m_framed = true;
            QTimer::singleShot(ReserveDelayMs, this, [this, guard = QPointer<QWidget>(window)] {
                if (!guard || reserved())
                    return;
                // The picture is carried over in memory touched ahead, a slice an idle turn
                // (idle jobs run in order: this one first).
                platform::ImageMemory::prepare(devicePixels(guard, guard->size()));
                carryWhenQuiet(guard);
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool BackingStoreReserve::reserveFor(QWidget *window, bool prefault)
{
    if (!window->isVisible() || !window->backingStore())
        return false;
    const QSize pixels = devicePixels(window, window->size());
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    // The segment still fits and is not given up for one of the window's own size.
    if (needed <= m_reservedPixels && 2 * needed > m_reservedPixels)
        return false;
    const QSize reserve(int(std::floor(window->width() * SideFactor)), int(std::floor(window->height() * SideFactor)));
    // The window's next paint resizes the store to the window again, within this segment.
    sizeStore(window, reserve, prefault);
    const QSize reservedPixels = devicePixels(window, reserve);
    m_reservedPixels = qint64(reservedPixels.width()) * reservedPixels.height();
    return true;
}

void BackingStoreReserve::carryWhenQuiet(QWidget *window)
{
    if (reserved() || m_carry != Carry::None)
        return;
    // While the window is drawing frames the person is doing something with it: the carry
    // waits for a pause, so that it seldom has to be ended at once by the next frame.
    if (m_sinceFrame.isValid() && m_sinceFrame.elapsed() < QuietMs) {
        QTimer::singleShot(int(QuietMs - m_sinceFrame.elapsed()) + 1, this, [this, guard = QPointer<QWidget>(window)] {
            if (guard)
                carryWhenQuiet(guard);
        });
        return;
    }
    m_carry = Carry::Start;
    // Every step that ends the carry lets go of what it held.
    platform::IdleTurns::run(this, [this, guard = QPointer<QWidget>(window)] { return guard && carryStep(guard); });
}

bool BackingStoreReserve::carryStep(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    switch (m_carry) {
    case Carry::None:
        return false;
    case Carry::Start: {
        m_carry = Carry::None;
        if (reserved())
            return false;
        // At a fractional pixel ratio the window's paints of a part meet the pixels around
        // them only to within a pixel: what the store holds then is drawn whole afresh, not
        // carried.
        const qreal ratio = window->devicePixelRatio();
        const bool wholePixels = qFuzzyCompare(ratio, std::round(ratio));
        const QImage *shown = store && wholePixels && store->size() == window->size()
            ? platform::backingStoreImage(store)
            : nullptr;
        // What the window shows, carried over into the new segment rather than drawn again:
        // a copy costs a small part of drawing every widget of the window. The picture lands
        // on the memory readied for it in the turns before. With nothing drawn to carry over,
        // the window draws itself whole into the reserve once its pages are touched.
        if (shown) {
            platform::ImageMemory::releasePrepared();
            platform::ImageMemory::copyInStore(m_picture, m_pictureStore, *shown, shown->rect());
        }
        if (!reserveFor(window, false)) {
            dropCarry();
            return false;
        }
        m_carryStoreSize = store->size();
        m_touched = 0;
        m_carry = Carry::Warming;
        // Until the picture is back, an uncovered part of the window must not be shown from
        // the store as it is.
        if (QWindow *handle = window->windowHandle()) {
            m_watchedHandle = handle;
            handle->installEventFilter(this);
        }
        return true;
    }
    case Carry::Warming: {
        // Painted since (the store sized to the window by its paint): the carry is over.
        if (!store || store->size() != m_carryStoreSize) {
            dropCarry();
            return false;
        }
        // The image the store hands out now: at a pixel ratio other than 1 made anew only when
        // a paint begins (a paint of nothing here), and read only within it, in this turn. All
        // of the reserve is read, not only the rows the window takes now: a window enlarged
        // within it (maximised on a screen the reserve covers, dragged outwards) then draws
        // into pages already handed over.
        store->beginPaint(QRegion());
        const QImage *image = platform::backingStoreImage(store);
        std::size_t end = 0;
        if (image) {
            end = std::size_t(image->sizeInBytes());
            m_touched = platform::readPagesWithin(image->constBits(), end, m_touched, platform::IdleTouchTime);
        }
        store->endPaint();
        if (image && m_touched < end)
            return true;
        finishCarry(window);
        return false;
    }
    }
    return false;
}

void BackingStoreReserve::finishCarry(QWidget *window)
{
    if (m_carry != Carry::Warming)
        return;
    QBackingStore *store = window->backingStore();
    const bool storeHeld = store && store->size() == m_carryStoreSize;
    // The picture is a view of memory its store holds: both are kept past the end of the carry.
    const QImage pictureStore = std::move(m_pictureStore);
    const QImage picture = std::move(m_picture);
    const std::size_t touched = m_touched;
    dropCarry();
    // Sized to the window by a paint since: drawn whole then.
    if (!storeHeld)
        return;
    if (picture.isNull()) {
        // Nothing to put back: the store stays the reserve, at another size than the window's,
        // so that nothing shows it as it is, and the window's next paint sizes it and draws the
        // window whole. The rows that paint takes and that were not read yet are made present
        // first, in one request.
        store->beginPaint(QRegion());
        if (const QImage *image = platform::backingStoreImage(store)) {
            const std::size_t needed = windowBytesIn(*image, window);
            if (touched < needed)
                platform::prefaultPages(image->constBits() + touched, needed - touched);
        }
        store->endPaint();
        window->update();
        return;
    }
    // The store at the window's size again, within the reserve, as the window's next paint
    // would size it, and the picture put back.
    const QRect whole(QPoint(0, 0), window->size());
    store->resize(whole.size());
    store->beginPaint(QRegion(whole));
    QPaintDevice *device = store->paintDevice();
    auto *target = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const bool fits = target && target->size() == picture.size() && target->depth() == picture.depth();
    // Ended before every page was touched (a frame asked for, the window uncovered or
    // resized): what is left is written now, by the copy or by the whole drawing that follows,
    // and is made present first in one request rather than a fault a page.
    if (target && touched < std::size_t(target->sizeInBytes()))
        platform::prefaultPages(target->constBits() + touched, std::size_t(target->sizeInBytes()) - touched);
    // Pixel for pixel, at whatever scale.
    if (fits)
        platform::ImageMemory::copyPixels(*target, picture, picture.rect());
    store->endPaint();
    // A store that does not take the picture as it was taken (the window resized, another
    // pixel ratio) is drawn whole instead.
    if (!fits)
        window->update();
}

void BackingStoreReserve::dropCarry()
{
    m_carry = Carry::None;
    m_picture = QImage();
    m_pictureStore = QImage();
    m_touched = 0;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = nullptr;
}

void BackingStoreReserve::sizeStore(QWidget *window, const QSize &size, bool prefault)
{
    QBackingStore *store = window->backingStore();
    if (!store || store->size() == size)
        return;
    store->resize(size);
    if (!prefault)
        return;
    // The rows of a store of the window's own size come first in the segment: the paint that
    // follows draws into them, so they are made present now, in one request rather than one
    // fault a page as that paint would take them (a window maximised on a large screen, or
    // drawn at twice the pixels, is thousands of pages). Only populated, never read or
    // written (see platform::prefaultPages): the segment is the store's current one, in this
    // very turn.
    const auto makePresent = [&] {
        const QImage *image = platform::backingStoreImage(store);
        if (image)
            platform::prefaultPages(image->constBits(), windowBytesIn(*image, window));
        return image != nullptr;
    };
    if (makePresent() || size.isEmpty())
        return;
    // At a device pixel ratio other than 1 the image the store hands out follows a resize only
    // when a paint begins (see platform::backingStoreImage): a paint of nothing brings it over
    // the new segment.
    store->beginPaint(QRegion());
    makePresent();
    store->endPaint();
}
