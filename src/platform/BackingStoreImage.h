#pragma once

class QBackingStore;
class QImage;

namespace platform {

// The image a window's backing store paints into, where it paints into one (on xcb an image
// in a segment shared with the X server, offscreen a plain image); null where the store
// paints into something else, or there is no store.
const QImage *backingStoreImage(QBackingStore *store);

} // namespace platform
