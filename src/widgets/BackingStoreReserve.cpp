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

bool BackingStoreReserve::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        // Before the paint of the new size, which would otherwise make the store itself. A
        // window resized before its reserve was made gets it at once.
        if (m_framed)
            reserveFor(window);
        else if (window->isVisible())
            sizeStore(window, window->size());
        break;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        // The window's first frame is drawn in this turn (the event is handled after the
        // filters have seen it). The reserve waits until the start has settled, then takes
        // an idle turn: a store made while the window fills would hold its frames back.
        if (!m_framed && window->isVisible()) {
            m_framed = true;
            QTimer::singleShot(ReserveDelayMs, this, [this, guard = QPointer<QWidget>(window)] {
                if (!guard)
                    return;
                // The picture is carried over in memory touched ahead, a slice an idle turn
                // (idle jobs run in order: this one first).
                platform::ImageMemory::prepare(devicePixels(guard, guard->size()));
                platform::IdleTurns::run(this, [this, guard] {
                    if (guard && !reserved())
                        reserveKeepingPicture(guard);
                    return false;
                });
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool BackingStoreReserve::reserveFor(QWidget *window)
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
    sizeStore(window, reserve);
    const QSize reservedPixels = devicePixels(window, reserve);
    m_reservedPixels = qint64(reservedPixels.width()) * reservedPixels.height();
    return true;
}

void BackingStoreReserve::reserveKeepingPicture(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    // At a fractional pixel ratio the window's paints of a part meet the pixels around them
    // only to within a pixel: what the store holds then is drawn whole afresh, not carried.
    const qreal ratio = window->devicePixelRatio();
    const bool wholePixels = qFuzzyCompare(ratio, std::round(ratio));
    const QImage *shown = store && wholePixels && store->size() == window->size()
        ? platform::backingStoreImage(store)
        : nullptr;
    if (!shown) {
        // Nothing drawn to carry over: the window draws itself whole into the reserve, in a
        // turn of its own.
        if (reserveFor(window))
            window->update();
        return;
    }
    // What the window shows, carried over into the new segment rather than drawn again: a
    // copy costs a small part of drawing every widget of the window, and the window shows
    // the same pixels throughout (nothing is flushed).
    QImage picture;
    QImage pictureStore;
    platform::ImageMemory::copyInStore(picture, pictureStore, *shown, shown->rect());
    if (!reserveFor(window))
        return;
    // The store at the window's size again, within the reserve, as the window's next paint
    // would size it, and the picture put back.
    const QRect whole(QPoint(0, 0), window->size());
    store->resize(whole.size());
    store->beginPaint(QRegion(whole));
    QPaintDevice *device = store->paintDevice();
    auto *target = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const bool fits = target && target->size() == picture.size() && target->depth() == picture.depth();
    // Pixel for pixel, at whatever scale.
    if (fits)
        platform::ImageMemory::copyPixels(*target, picture, picture.rect());
    store->endPaint();
    // A store that does not take the picture as it was taken is drawn whole instead.
    if (!fits)
        window->update();
}

void BackingStoreReserve::sizeStore(QWidget *window, const QSize &size)
{
    QBackingStore *store = window->backingStore();
    if (!store || store->size() == size)
        return;
    store->resize(size);
    // The rows of a store of the window's own size come first in the segment: the paint that
    // follows draws into them, so they are made present now, in one request rather than one
    // fault a page as that paint would take them (a window maximised on a large screen, or
    // drawn at twice the pixels, is thousands of pages). Only populated, never read or
    // written (see platform::prefaultPages): the segment is the store's current one, in this
    // very turn.
    const auto prefault = [&] {
        const QImage *image = platform::backingStoreImage(store);
        if (image)
            platform::prefaultPages(image->constBits(),
                                    std::min(std::size_t(image->sizeInBytes()),
                                             bytesAtSize(*image, devicePixels(window, window->size()))));
        return image != nullptr;
    };
    if (prefault() || size.isEmpty())
        return;
    // At a device pixel ratio other than 1 the image the store hands out follows a resize only
    // when a paint begins (see platform::backingStoreImage): a paint of nothing brings it over
    // the new segment.
    store->beginPaint(QRegion());
    prefault();
    store->endPaint();
}
