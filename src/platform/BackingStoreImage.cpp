/*
 * Answers a backing store's paint device as an image only when its size matches the store's
 * present size.
 */
#include "platform/BackingStoreImage.h"

#include <QBackingStore>
#include <QImage>
#include <QWindow>

namespace platform {

const QImage *backingStoreImage(QBackingStore *store)
{
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    const QWindow *window = store->window();
    // In device pixels: a store of 800x600 at ratio 2 needs an image of 1600x1200.
    const QSize pixels = window ? store->size() * window->devicePixelRatio() : store->size();
    return image->size() == pixels ? image : nullptr;
}

} // namespace platform
