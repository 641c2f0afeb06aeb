#include "widgets/BackingStoreReserve.h"

#include "platform/IdleTurns.h"
#include "platform/PagePrefault.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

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
                platform::IdleTurns::run(this, [this, guard] {
                    if (guard && !reserved())
                        reserveFor(guard);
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

void BackingStoreReserve::reserveFor(QWidget *window)
{
    if (!window->isVisible() || !window->backingStore())
        return;
    const QSize pixels = window->size() * window->devicePixelRatio();
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    // The segment still fits and is not given up for one of the window's own size.
    if (needed <= m_reservedPixels && 2 * needed > m_reservedPixels)
        return;
    const QSize reserve(int(std::floor(window->width() * SideFactor)), int(std::floor(window->height() * SideFactor)));
    // The window's next paint resizes the store to the window again, within this segment.
    sizeStore(window, reserve);
    const QSize reservedPixels = reserve * window->devicePixelRatio();
    m_reservedPixels = qint64(reservedPixels.width()) * reservedPixels.height();
}

void BackingStoreReserve::sizeStore(QWidget *window, const QSize &size)
{
    QBackingStore *store = window->backingStore();
    if (!store || store->size() == size)
        return;
    store->resize(size);
    // On xcb the store paints into an image that lies in the shared segment.
    QPaintDevice *device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        const auto *image = static_cast<const QImage *>(device);
        platform::prefaultPagesInBackground(image->constBits(), std::size_t(image->sizeInBytes()));
    }
}
