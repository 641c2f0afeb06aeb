#include "platform/ImageMemory.h"

#include "platform/LowPriorityRun.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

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
// Set from the moment a block is taken until its pages are touched and it is freed again.
std::atomic<bool> preparationRuns{false};

QSize storeSize(const QSize &pixels)
{
    return {(pixels.width() + StoreStep - 1) / StoreStep * StoreStep,
            (pixels.height() + StoreStep - 1) / StoreStep * StoreStep};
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
    // Room for the store of an image of that size, at four bytes a pixel.
    const QSize store = storeSize(pixels.expandedTo(QSize(0, 0)));
    std::size_t bytes = std::size_t(store.width()) * std::size_t(store.height()) * 4;
    bytes = std::min(bytes, HeapBlockLimit - 1024 * 1024);
    if (bytes < PageSize || preparationRuns.exchange(true))
        return;
    // Taken here, so that the block comes from the main thread's heap, where its images go.
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block) {
        preparationRuns = false;
        return;
    }
    // The touching costs the main thread nothing: a thread of its own does it, at a lower
    // priority, in the time the main thread leaves idle. The block is freed from there, into
    // the heap it came from.
    std::thread([block, bytes] {
        lowerThisThreadsPriority();
        volatile char *pages = block;
        for (std::size_t at = 0; at < bytes; at += PageSize)
            pages[at] = 0;
        std::free(block);
        preparationRuns = false;
    }).detach();
}

bool ImageMemory::preparing()
{
    return preparationRuns;
}

QImage &ImageMemory::viewInStore(QImage &view, QImage &store, const QSize &pixels, QImage::Format format)
{
    if (view.size() == pixels && view.format() == format)
        return view;
    const qint64 needed = qint64(pixels.width()) * pixels.height();
    const bool tooSmall = store.width() < pixels.width() || store.height() < pixels.height();
    const bool farTooLarge = qint64(store.width()) * store.height() > 4 * (needed + StoreStep * StoreStep);
    view = QImage();
    // A store of another format with as many bits a pixel serves as well: its contents are
    // not kept.
    if (tooSmall || farTooLarge || store.depth() != QImage::toPixelFormat(format).bitsPerPixel())
        store = QImage(storeSize(pixels), format);
    view = QImage(store.bits(), pixels.width(), pixels.height(), store.bytesPerLine(), format);
    return view;
}

QImage &ImageMemory::copyInStore(QImage &view, QImage &store, const QImage &from, const QRect &source,
                                 QImage::Format format)
{
    QImage &copy = viewInStore(view, store, source.size(), format == QImage::Format_Invalid ? from.format() : format);
    const std::size_t bytes = std::size_t(source.width()) * std::size_t(from.depth()) / 8;
    const std::size_t skip = std::size_t(source.x()) * std::size_t(from.depth()) / 8;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(copy.scanLine(y), from.constScanLine(source.y() + y) + skip, bytes);
    copy.setDevicePixelRatio(from.devicePixelRatio());
    return copy;
}

} // namespace platform
