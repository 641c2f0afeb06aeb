// A window shown once its backing store's pages are written: the store is made at the window's
// size while it is hidden, the window shows in a later turn, and its first frame is drawn into
// that same store.
#include "widgets/WrittenStoreShow.h"

#include "TestSupport.h"
#include "platform/BackingStoreImage.h"

#include <QBackingStore>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct PaintedWindow : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent *) override { ++paints; }
};

const uchar *storeBits(QWidget *window)
{
    const QImage *image = window->backingStore() ? platform::backingStoreImage(window->backingStore()) : nullptr;
    return image ? image->constBits() : nullptr;
}

} // namespace

TEST(WrittenStoreShow, TheWindowShowsLaterAndDrawsItsFirstFrameIntoTheStoreMadeBefore)
{
    auto window = std::make_unique<PaintedWindow>();
    window->resize(640, 400);
    int shows = 0;
    WrittenStoreShow::run(window.get(), [&] {
        ++shows;
        window->show();
    });
    EXPECT_EQ(shows, 0) << "never within the call";
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(window->backingStore(), nullptr);
    EXPECT_EQ(window->backingStore()->size(), QSize(640, 400));
    const uchar *bits = storeBits(window.get());
    ASSERT_NE(bits, nullptr);

    ASSERT_TRUE(testsupport::waitUntil([&] { return window->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->paints > 0; }));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(storeBits(window.get()), bits) << "the first frame kept the store whose pages were written";
    EXPECT_EQ(window->backingStore()->size(), QSize(640, 400));
}

// What can happen to the window before it shows: resized (shown all the same, its store at the
// new size), or closed (never shown, nothing called).
TEST(WrittenStoreShow, AWindowResizedMeanwhileStillShowsAndOneDestroyedNever)
{
    auto resized = std::make_unique<PaintedWindow>();
    resized->resize(640, 400);
    WrittenStoreShow::run(resized.get(), [&] { resized->show(); });
    resized->resize(700, 420);
    ASSERT_TRUE(testsupport::waitUntil([&] { return resized->isVisible() && resized->paints > 0; }));
    EXPECT_EQ(resized->backingStore()->size(), QSize(700, 420));

    auto closed = std::make_unique<PaintedWindow>();
    closed->resize(640, 400);
    bool called = false;
    WrittenStoreShow::run(closed.get(), [&] { called = true; });
    closed.reset();
    QTest::qWait(100);
    EXPECT_FALSE(called);
}
