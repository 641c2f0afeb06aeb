#include "platform/ImageMemory.h"

#include "platform/IdleTurns.h"
#include "platform/PagePrefault.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// Blocks below this size come from the heap; a larger one gets a mapping of its own,
// which is returned (and handed over fresh again) when it is freed.
constexpr std::size_t HeapBlockLimit = 32 * 1024 * 1024;
constexpr std::size_t PageSize = 4096;
// A store's sides grow in steps of this many pixels.
constexpr int StoreStep = 128;
// Memory readied for the images of the person's next action: touched a slice an idle turn
// (`touching`), then held, ready, until that action, when it is freed into the heap.
struct Preparation {
    QImage store;
    std::size_t touched = 0;
    bool touching = false;
    // Counts the preparations begun: a touching job left from an earlier one stops.
    unsigned generation = 0;
    bool ready() const { return !store.isNull() && !touching; }
    // Frees the memory into the heap, and ends its touching.
    void release()
    {
        store = QImage();
        touched = 0;
        touching = false;
    }
};
Preparation preparation;

// The person's action that releases the memory held ready: a press or a key. (A page shown,
// a window resized, also release it, from the code that does them.)
class ReleaseAtInput : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            ImageMemory::releasePrepared();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void watchInput(bool watch)
{
    static QPointer<ReleaseAtInput> watcher;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (!watcher)
        watcher = new ReleaseAtInput(application);
    if (watch)
        application->installEventFilter(watcher);
    else
        application->removeEventFilter(watcher);
}

// Touches the next slice of the `bytes` at `block`, from `touched` on (about a millisecond of
// work); true while some are left. The memory must be the caller's own, its contents of no
// matter: each page is written. Made present, a page still costs its first write (on a virtual
// machine the host maps it then): both happen here, not in the drawing that lands on the
// memory later.
bool touchSlice(char *block, std::size_t bytes, std::size_t &touched)
{
    touched = writePagesWithin(block, bytes, touched, IdleTouchTime);
    return touched < bytes;
}

bool touchNextSlice(unsigned generation)
{
    if (!preparation.touching || preparation.generation != generation)
        return false;
    if (touchSlice(reinterpret_cast<char *>(preparation.store.bits()), std::size_t(preparation.store.sizeInBytes()),
                   preparation.touched))
        return true;
    preparation.touching = false;
    return false;
}

// Bits a pixel of `format` takes in an image's rows (a pixel format counts only the bits it
// uses: 15 for RGB555, stored in 16).
int depthOf(QImage::Format format)
{
    static const std::array<int, QImage::NImageFormats> depths = [] {
        std::array<int, QImage::NImageFormats> all{};
        for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f)
            all[std::size_t(f)] = QImage(1, 1, QImage::Format(f)).depth();
        return all;
    }();
    return format > QImage::Format_Invalid && format < QImage::NImageFormats ? depths[std::size_t(format)] : 0;
}

} // namespace

void ImageMemory::keepFreedBlocks()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        // A window of 4K pixels is 33 MB; every smaller image reuses freed heap memory.
        mallopt(M_MMAP_THRESHOLD, int(HeapBlockLimit));
        // Free memory at the heap's top is given back only past this much, so that the
        // images of a resize drag reuse what the step before freed.
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

void ImageMemory::prepare(const QSize &pixels)
{
    // Room for the store of an image of that size, at four bytes a pixel, within what the
    // heap serves.
    QSize store = storeSize(pixels.expandedTo(QSize(0, 0)));
    const std::size_t rowBytes = std::size_t(store.width()) * 4;
    if (rowBytes > 0)
        store.setHeight(int(std::min(std::size_t(store.height()), (HeapBlockLimit - 1024 * 1024) / rowBytes)));
    if (std::size_t(store.width()) * std::size_t(store.height()) * 4 < PageSize || preparation.touching
        || !QCoreApplication::instance())
        return;
    // Memory ready for an image as large already serves.
    if (preparation.ready() && holds(preparation.store, store))
        return;
    preparation.release();
    const unsigned generation = ++preparation.generation;
    preparation.store = QImage(store, QImage::Format_ARGB32_Premultiplied);
    if (preparation.store.isNull())
        return;
    preparation.touching = true;
    watchInput(true);
    IdleTurns::run(QCoreApplication::instance(), [generation] { return touchNextSlice(generation); });
}

bool ImageMemory::preparing()
{
    return preparation.touching;
}

bool ImageMemory::prepared()
{
    return preparation.ready();
}

void ImageMemory::releasePrepared()
{
    if (preparation.store.isNull())
        return;
    // Freed into the heap, which keeps it (see keepFreedBlocks) for the next images, the
    // window system's own among them. Memory still being touched goes as well: the pages
    // touched so far serve as much.
    preparation.release();
    watchInput(false);
}

void ImageMemory::touchAhead(QObject *context, QImage image, std::function<void(QImage &)> ready)
{
    if (image.isNull()) {
        ready(image);
        return;
    }
    struct Touching {
        QImage image;
        std::function<void(QImage &)> ready;
        std::size_t touched = 0;
    };
    // Held once, so that no copy of the job shares the image (a write would copy it whole).
    auto touching = std::make_shared<Touching>(Touching{std::move(image), std::move(ready)});
    touching->image.detach();
    IdleTurns::run(context, [touching] {
        QImage &image = touching->image;
        if (touchSlice(reinterpret_cast<char *>(image.bits()), std::size_t(image.sizeInBytes()), touching->touched))
            return true;
        touching->ready(image);
        return false;
    });
}

QSize ImageMemory::storeSize(const QSize &pixels)
{
    return {(pixels.width() + StoreStep - 1) / StoreStep * StoreStep,
            (pixels.height() + StoreStep - 1) / StoreStep * StoreStep};
}

QImage &ImageMemory::viewInStore(QImage &view, QImage &store, const QSize &pixels, QImage::Format format,
                                 FreshPages fresh)
{
    if (view.size() == pixels && view.format() == format)
        return view;
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    const bool tooSmall = !holds(store, pixels);
    const bool farTooLarge = qint64(store.width()) * store.height() > 4 * (needed + StoreStep * StoreStep);
    view = QImage();
    // A store of another format with as many bits a pixel serves as well: its contents are
    // not kept.
    if (tooSmall || farTooLarge || store.depth() != depthOf(format)) {
        store = QImage(storeSize(pixels), format);
        // The caller draws into it next: its fresh pages are taken in one request (the whole
        // store at 4K twice over is some 9 ms here), or band by band as it draws them.
        if (fresh == FreshPages::TakenAtOnce)
            prefaultPages(store.constBits(), std::size_t(store.sizeInBytes()));
    }
    view = QImage(store.bits(), pixels.width(), pixels.height(), store.bytesPerLine(), format);
    return view;
}

QImage &ImageMemory::copyInStore(QImage &view, QImage &store, const QImage &from, const QRect &source,
                                 QImage::Format format)
{
    QImage &copy = viewInStore(view, store, source.size(), format == QImage::Format_Invalid ? from.format() : format);
    copyPixels(copy, from, source);
    copy.setDevicePixelRatio(from.devicePixelRatio());
    return copy;
}

void ImageMemory::copyPixels(QImage &to, const QImage &from, const QRect &source)
{
    const std::size_t bytes = std::size_t(source.width()) * std::size_t(from.depth()) / 8;
    const std::size_t skip = std::size_t(source.x()) * std::size_t(from.depth()) / 8;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(source.y() + y) + skip, bytes);
}

} // namespace platform
