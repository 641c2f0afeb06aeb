#pragma once

class QBackingStore;
class QImage;

namespace platform {

// The image a window's backing store paints into, where it paints into one (on xcb an image
// in a segment shared with the X server, offscreen a plain image) and that image is the one
// the store holds now; null where the store paints into something else, or there is no store.
//
// At a device pixel ratio other than 1 the store hands out an image of its own that lies over
// the platform's, made anew only when a paint begins: between a resize of the store and its
// next paint it still lies over the memory of the store before, which the resize may have
// given back to the system. Such an image is not answered (its size is not the store's);
// code that reads the pixels has whatever waits to be painted painted first.
const QImage *backingStoreImage(QBackingStore *store);

} // namespace platform
