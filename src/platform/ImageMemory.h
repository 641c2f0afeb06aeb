#pragma once

#include <QImage>

#include <functional>

class QObject;

namespace platform {

// The window's backing store, graph layers and row pictures are large images made anew at
// every resize step and page visit. Memory the system hands over fresh costs far more to
// touch the first time than memory the process has used before (on a virtual machine tens
// of microseconds a page: milliseconds for one window-sized image), so the main thread
// should draw into memory that has been touched already.
class ImageMemory {
public:
    // Freed large blocks stay with the process for the next image instead of going back to
    // the system at every free. Once per process; later calls do nothing.
    static void keepFreedBlocks();

    // Takes room for the store of an image of `pixels` (as `viewInStore` makes one) from the
    // main thread's heap and touches it a slice of about a millisecond per idle turn of the
    // event loop. It is then held until the person's next action (a press, a key, a page
    // shown or the window resized: see releasePrepared) and freed into the heap then, so
    // that the images of that action up to that size land on memory already handed over,
    // rather than being split meanwhile by work nobody waits for (a hidden page's graph drawn
    // ahead). Call it from the main thread once a frame is drawn, not in the middle of drawing
    // (while the memory is held, new images go past it). Does nothing while an earlier
    // preparation runs, or while memory as large is held ready.
    static void prepare(const QSize &pixels);
    // True while a preparation touches its memory.
    static bool preparing();
    // True while touched memory is held ready.
    static bool prepared();
    // Frees the memory of a preparation into the heap, which keeps it (see keepFreedBlocks)
    // for the next images: ready, or as far as it is touched. For the start of an action
    // that brings images: a press or a key (seen here), a page shown, a window resized, whose
    // new store the window system may take from the heap.
    static void releasePrepared();
    // Writes every page of `image` once, a slice of about a millisecond per idle turn, then
    // hands it to `ready` (on the main thread, unless `context` is gone first): memory for a
    // picture to come, whose first drawing then lands on pages already handed over. Its
    // pixels are left undefined.
    static void touchAhead(QObject *context, QImage image, std::function<void(QImage &)> ready);

    // The size of the store `viewInStore` makes for an image of `pixels`: memory touched ahead
    // for an image to come is made at this size (see touchAhead) and handed over as its store.
    static QSize storeSize(const QSize &pixels);
    // Whether `store` is large enough to hold a view of `pixels` in its top-left corner.
    static bool holds(const QImage &store, const QSize &pixels)
    {
        return store.width() >= pixels.width() && store.height() >= pixels.height();
    }

    // An image of `pixels` in `format`, a view of the top-left corner of `store`, its contents
    // undefined. The pixels live in a store that only grows, in steps, or shrinks when far
    // too large: an image made again and again (at every step of a drag, at every fade) then
    // lands on memory touched before rather than on fresh memory each time. A store of any
    // format with as many bits a pixel serves: one image's memory can pass to another kind.
    // A store made afresh has its pages made present at once, in one request, for a caller
    // that draws into all of it next; one that draws into it a band of rows a turn (see
    // LayerBands) takes them band by band, each turn the pages of its own rows.
    enum class FreshPages { TakenAtOnce, TakenBandByBand };
    static QImage &viewInStore(QImage &view, QImage &store, const QSize &pixels, QImage::Format format,
                               FreshPages fresh = FreshPages::TakenAtOnce);
    // `view`, a view in `store` as above, made a copy of the rectangle `source` of `from`
    // (which it must lie within), at `from`'s pixel ratio, in `format` (`from`'s when
    // invalid), whose pixels must be laid out as `from`'s are, byte for byte.
    static QImage &copyInStore(QImage &view, QImage &store, const QImage &from, const QRect &source,
                               QImage::Format format = QImage::Format_Invalid);
    // Copies the rectangle `source` of `from` into the top-left corner of `to`, row by row,
    // byte for byte: `to` must be at least that large, with as many bits a pixel.
    static void copyPixels(QImage &to, const QImage &from, const QRect &source);
};

} // namespace platform
