// Work done ahead while the main thread draws the first frames: the pages of a fresh store
// made present, memory for the next images touched, and the system's font configuration read.
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/PagePrefault.h"
#include "platform/SystemFontConfig.h"

#include "TestSupport.h"

#include <QFontDatabase>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <gtest/gtest.h>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using testsupport::residentPages;

// A fresh shared mapping of 256 pages, as the window system's store is, given back at the end.
struct FreshMapping {
    std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::size_t pages = 256;
    std::size_t bytes = pages * page;
    unsigned char *memory = static_cast<unsigned char *>(
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ~FreshMapping()
    {
        if (memory != MAP_FAILED)
            munmap(memory, bytes);
    }
    std::tuple<std::size_t, std::size_t, std::size_t, unsigned char *> parts() const { return {page, pages, bytes, memory}; }
};

} // namespace

// Memory readied for the next images is touched in idle turns of the event loop: an image of
// the size asked for then lands on memory the process has touched, its pixels written with
// few first-touch faults. A second call while one runs, and sizes with nothing to ready, start
// nothing.
TEST(ImageMemory, PreparedMemoryServesTheNextImageOfThatSize)
{
    platform::ImageMemory::keepFreedBlocks();
    for (const QSize &nothing : {QSize(), QSize(0, 900), QSize(-5, 40)}) {
        platform::ImageMemory::prepare(nothing);
        EXPECT_FALSE(platform::ImageMemory::preparing()) << nothing.width() << "x" << nothing.height();
    }

    // A window of 1,000 × 700 pixels, whose images take stores of 1,024 × 768.
    const QSize window(1000, 700);
    platform::ImageMemory::prepare(window);
    EXPECT_TRUE(platform::ImageMemory::preparing());
    platform::ImageMemory::prepare(QSize(3000, 2000));
    // A loop that waits between events, as the application's own does: it has idle turns.
    ASSERT_TRUE(testsupport::waitUntil([] { return !platform::ImageMemory::preparing(); }));
    // Held until the images come (a page shown).
    platform::ImageMemory::releasePrepared();
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "only the C library's own heap hands freed blocks over again at once";
#endif

    const long faultsBefore = testsupport::pageFaultsOfThisThread();
    QImage view, store;
    QImage &image = platform::ImageMemory::viewInStore(view, store, window, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const long faults = testsupport::pageFaultsOfThisThread() - faultsBefore;
    const long pages = long(store.sizeInBytes() / 4096);
    EXPECT_LT(faults, pages / 10) << "of " << pages << " pages";
    EXPECT_EQ(image.pixelColor(999, 699), QColor(Qt::red));
}

// Memory readied for the next images is held until the person's next action, so that work
// done meanwhile in idle turns (a hidden page's graph drawn ahead, a smaller picture) does not
// split it: carved out of it, such images left the next window-sized image (a graph's picture
// on the page visited next) to fresh memory. A press, a key, or the code of a page shown or a
// window resized, frees it into the heap for the images that action brings.
TEST(ImageMemory, PreparedMemoryWaitsForThePersonsNextAction)
{
    using platform::ImageMemory;
    ImageMemory::keepFreedBlocks();
    ImageMemory::releasePrepared();
    const QSize window(1000, 700);
    ImageMemory::prepare(window);
    ASSERT_TRUE(testsupport::waitUntil([] { return !ImageMemory::preparing(); }));
    ASSERT_TRUE(ImageMemory::prepared());
    // Ready memory as large serves a second call.
    ImageMemory::prepare(QSize(990, 690));
    EXPECT_FALSE(ImageMemory::preparing());

    // Made meanwhile: a picture a third of the window's size, and a larger one of 16 bits.
    QImage smallView, smallStore, shallowView, shallowStore;
    ImageMemory::viewInStore(smallView, smallStore, QSize(600, 400), QImage::Format_ARGB32_Premultiplied);
    ImageMemory::viewInStore(shallowView, shallowStore, QSize(800, 700), QImage::Format_RGB16);
    EXPECT_TRUE(ImageMemory::prepared());

    // The person acts: a press on a widget.
    QWidget target;
    target.resize(40, 40);
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(ImageMemory::prepared());
#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
    // (Only the C library's own heap hands freed blocks over again at once.)
    const long faultsBefore = testsupport::pageFaultsOfThisThread();
    QImage view, store;
    QImage &image = ImageMemory::viewInStore(view, store, window, QImage::Format_RGB32);
    image.fill(Qt::red);
    const long faults = testsupport::pageFaultsOfThisThread() - faultsBefore;
    const long pages = long(store.sizeInBytes() / 4096);
    EXPECT_LT(faults, pages / 10) << "of " << pages << " pages";
    EXPECT_EQ(image.pixelColor(999, 699), QColor(Qt::red));
#endif

    // Given back while it is still being touched: the touching stops, and a preparation can
    // begin again at once.
    ImageMemory::prepare(QSize(1200, 800));
    EXPECT_TRUE(ImageMemory::preparing());
    ImageMemory::releasePrepared();
    EXPECT_FALSE(ImageMemory::preparing());
    EXPECT_FALSE(ImageMemory::prepared());
    ImageMemory::prepare(QSize(1200, 800));
    EXPECT_TRUE(ImageMemory::preparing());
    ASSERT_TRUE(testsupport::waitUntil([] { return !ImageMemory::preparing(); }));
    EXPECT_TRUE(ImageMemory::prepared());
    // A larger window readies more; a key gives it back.
    ImageMemory::prepare(QSize(1400, 900));
    EXPECT_TRUE(ImageMemory::preparing());
    ASSERT_TRUE(testsupport::waitUntil([] { return !ImageMemory::preparing(); }));
    EXPECT_TRUE(ImageMemory::prepared());
    QTest::keyClick(&target, Qt::Key_A);
    EXPECT_FALSE(ImageMemory::prepared());
    EXPECT_TRUE(testsupport::waitUntil([] { return !platform::IdleTurns::pending(); }));
}

// A store serves the next, smaller, image of its format in its own memory, in every format
// (rows of 15, 18 or 24 bits a pixel among them, which a pixel format counts apart from the
// bits a row stores them in).
TEST(ImageMemory, AStoreServesTheNextSmallerImageOfItsFormat)
{
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f) {
        SCOPED_TRACE(testing::Message() << "format " << f);
        const auto format = QImage::Format(f);
        QImage view, store;
        platform::ImageMemory::viewInStore(view, store, QSize(900, 600), format);
        const uchar *memory = store.constBits();
        const QImage &smaller = platform::ImageMemory::viewInStore(view, store, QSize(880, 590), format);
        EXPECT_EQ(store.constBits(), memory);
        EXPECT_EQ(smaller.constBits(), memory);
        EXPECT_EQ(smaller.size(), QSize(880, 590));
        EXPECT_EQ(smaller.format(), format);
        EXPECT_EQ(smaller.bytesPerLine(), store.bytesPerLine());
    }
}

// Asked for now, on the calling thread: every page of a fresh mapping, shared as the window
// system's store is or private as the heap is, is present when the call returns, and what
// was drawn into it stays as it was.
TEST(PagePrefault, NowMakesEveryPagePresentAtOnceAndLeavesTheirContents)
{
    for (const int sharing : {MAP_SHARED, MAP_PRIVATE}) {
        SCOPED_TRACE(sharing == MAP_SHARED ? "shared" : "private");
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t pages = 256, bytes = pages * page;
        auto *memory = static_cast<unsigned char *>(
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, sharing | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(memory, MAP_FAILED);
        std::memset(memory + page, 0x5a, 17);
        ASSERT_LT(residentPages(memory, bytes), pages / 2);
        // An address inside the first page and a length that ends inside the last: whole pages.
        const bool made = platform::prefaultPages(memory + 100, bytes - 200);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        ASSERT_TRUE(made);
        EXPECT_EQ(residentPages(memory, bytes), pages);
#else
        EXPECT_FALSE(made);
#endif
        for (std::size_t at = page; at < page + 17; ++at)
            ASSERT_EQ(memory[at], 0x5a) << at;
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[page + 17], 0);
        EXPECT_EQ(memory[bytes - 1], 0);
        EXPECT_TRUE(platform::prefaultPages(nullptr, bytes));
        EXPECT_TRUE(platform::prefaultPages(memory, 0));
        munmap(memory, bytes);
    }
}

// A slice of work made ahead: each call gets on by at least one page and, with no time to
// spare, by no more; the calls together touch every page of the range and no byte outside it;
// the read form changes nothing; with time enough one call does all.
TEST(PagePrefault, WithinATimeTouchesEveryPageOfTheRangeAPageAtLeastAndNothingOutside)
{
    using namespace std::chrono_literals;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 300, bytes = pages * page;
    auto *memory = static_cast<unsigned char *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    std::memset(memory, 0xab, bytes);
    // From inside the first page to inside the last: a heap block's bounds.
    unsigned char *range = memory + 100;
    const std::size_t length = bytes - 300;

    const std::vector<unsigned char> before(memory, memory + bytes);
    std::size_t done = 0;
    int calls = 0;
    while (done < length) {
        const std::size_t next = platform::readPagesWithin(range, length, done, 0us);
        ASSERT_GT(next, done);
        // To the next page's start, or the range's end.
        ASSERT_TRUE(next == length || (100 + next) % page == 0) << next;
        ASSERT_LE(next - done, page);
        done = next;
        ++calls;
    }
    EXPECT_EQ(done, length);
    EXPECT_EQ(calls, int(pages));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), memory)) << "a read changed the memory";

    done = 0;
    while (done < length)
        done = platform::writePagesWithin(range, length, done, 0us);
    EXPECT_EQ(done, length);
    for (std::size_t at = 0; at < bytes; ++at) {
        const bool inside = at >= 100 && at < 100 + length;
        // The first byte of the range, and the first of every later page it holds.
        const bool written = inside && (at == 100 || at % page == 0);
        ASSERT_EQ(memory[at], written ? 0 : 0xab) << at;
    }
    munmap(memory, bytes);

    // With time enough, one call: and every page of a fresh mapping is present after it.
    auto *fresh = static_cast<unsigned char *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(fresh, MAP_FAILED);
    EXPECT_EQ(platform::writePagesWithin(fresh, bytes, 0, std::chrono::microseconds(std::chrono::hours(1))), bytes);
    EXPECT_EQ(residentPages(fresh, bytes), pages);
    // The longest budget a caller can give, or one already spent: no overflow, one call does
    // all or a single page.
    EXPECT_EQ(platform::readPagesWithin(fresh, bytes, 0, std::chrono::microseconds::max()), bytes);
    EXPECT_EQ(platform::readPagesWithin(fresh, bytes, 0, std::chrono::microseconds(-5)), page);
    // Nothing left, or nothing to touch: the call answers at once.
    EXPECT_EQ(platform::readPagesWithin(fresh, bytes, bytes, 0us), bytes);
    EXPECT_EQ(platform::writePagesWithin(nullptr, bytes, 0, 0us), bytes);
    munmap(fresh, bytes);
}

// A store made for a larger image than any before lands on fresh memory: its pages are made
// present before the caller draws into it, in one request rather than a fault each.
TEST(ImageMemory, AFreshStoreIsPresentBeforeItIsDrawnInto)
{
#if !defined(__linux__) || !defined(MADV_POPULATE_WRITE)
    GTEST_SKIP() << "the system cannot make pages present without writing them";
#endif
    // Larger than the heap serves: a mapping of its own, fresh from the system.
    const QSize pixels(4096, 2400);
    QImage view, store;
    QImage &image = platform::ImageMemory::viewInStore(view, store, pixels, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(image.size(), pixels);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    auto *first = reinterpret_cast<unsigned char *>((reinterpret_cast<std::uintptr_t>(store.constBits()) + page - 1) & ~(page - 1));
    const std::size_t whole = (std::size_t(store.sizeInBytes()) - page) / page * page;
    EXPECT_EQ(residentPages(first, whole), whole / page);
    image.fill(Qt::blue);
    EXPECT_EQ(image.pixelColor(4095, 2399), QColor(Qt::blue));
}

// The configuration is read once, in the background, and the toolkit's font list is there
// after it, as without it.
TEST(SystemFontConfig, ReadsTheConfigurationOnceInTheBackground)
{
    platform::SystemFontConfig::loadInBackground();
    platform::SystemFontConfig::loadInBackground();
    EXPECT_TRUE(testsupport::waitUntil([] { return platform::SystemFontConfig::loaded(); }, 20000));
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}
