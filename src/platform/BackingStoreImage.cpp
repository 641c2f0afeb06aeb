#include "platform/BackingStoreImage.h"

#include <QBackingStore>
#include <QImage>

namespace platform {

const QImage *backingStoreImage(QBackingStore *store)
{
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

} // namespace platform
