#include "widgets/BackingStoreReserve.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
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
    // Before the first paint (a show), and at a size change before the paint of the new
    // size, which resizes the store to the window.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        reserveFor(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void BackingStoreReserve::reserveFor(QWidget *window)
{
    QBackingStore *store = window->isVisible() ? window->backingStore() : nullptr;
    if (!store)
        return;
    const QSize pixels = window->size() * window->devicePixelRatio();
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    // The segment still fits and is not given up for one of the window's own size.
    if (needed <= m_reservedPixels && 2 * needed > m_reservedPixels)
        return;
    const QSize reserve(int(std::floor(window->width() * SideFactor)), int(std::floor(window->height() * SideFactor)));
    // The window's next paint resizes the store to the window again, within this segment.
    store->resize(reserve);
    const QSize reservedPixels = reserve * window->devicePixelRatio();
    m_reservedPixels = qint64(reservedPixels.width()) * reservedPixels.height();
}
