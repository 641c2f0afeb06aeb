// The window on a screen of another scale than 1: a device pixel ratio of 2 (a high-resolution
// screen scaled twice) and of 1.5 (a laptop's usual setting). Each scale is played through in a
// program of its own, as a person's session goes: launched over an archive, left to the work
// it does in idle turns, its edge dragged ten times by another client of the X server (as a
// window manager does), every page visited, the record editor opened, then quit. The program
// must end cleanly: memory the window system shares with it changes under every resize, and
// a scale other than 1 draws the window through an image of its own over that memory.
#include "ChildProgram.h"
#include "PopoverOnScreen.h"

#include "platform/BackingStoreImage.h"
#include "platform/IdleTurns.h"
#include "records/NWEntryViewController.h"
#include "shell/AppDelegate.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/BackingStoreReserve.h"

#include <QAbstractButton>
#include <QAction>
#include <QBackingStore>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

const char ScaleVariable[] = "QUILL_SCALED_SESSION_CHILD";

class ScaledSessionOnScreenChild : public PopoverOnScreen {
protected:
    // Sizes the window as a window manager would, through the X server from another client
    // (xdotool), in the screen's pixels; waits until the window has drawn itself at that size.
    void resizeFromOutside(QSize logical, qreal scale)
    {
        const QSize pixels = (QSizeF(logical) * scale).toSize();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowsize"), QString::number(window()->winId()),
                                     QString::number(pixels.width()), QString::number(pixels.height())}),
                  0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return window()->size() == logical; }, 10000))
            << "asked " << logical.width() << " x " << logical.height() << ", the window is " << window()->width()
            << " x " << window()->height();
        ASSERT_TRUE(testsupport::waitUntil([&] { return window()->backingStore()->size() == logical; }, 10000))
            << "the window drew itself at its new size";
    }
};

} // namespace

TEST_F(ScaledSessionOnScreenChild, PlaysASessionThenQuits)
{
    if (!qEnvironmentVariableIsSet(ScaleVariable))
        GTEST_SKIP() << "run by ScaledSessionOnScreen as a program of its own";
    const qreal scale = qEnvironmentVariable(ScaleVariable).toDouble();
    // Logical sizes in steps of 4 are whole pixels at both scales.
    const QSize start(1000, 640);
    ASSERT_NE(startWith(QStringLiteral("seven-years.json"), start), nullptr);
    ASSERT_DOUBLE_EQ(window()->devicePixelRatio(), scale);

    // What the start leaves for idle turns (the resize reserve, pages made ahead) runs out.
    auto *reserve = window()->findChild<BackingStoreReserve *>();
    ASSERT_NE(reserve, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 20000));
    ASSERT_TRUE(testsupport::waitUntil([] { return !platform::IdleTurns::pending(); }, 60000));

    // The image answered for the store is the store's own at every moment, also between a
    // resize of the store and its next paint, when the image the store hands out for painting
    // at this scale still lies over the memory of the store before.
    QBackingStore *store = window()->backingStore();
    const QSize larger = window()->size() * 2;
    store->resize(larger);
    const QImage *image = platform::backingStoreImage(store);
    EXPECT_TRUE(!image || image->size() == (QSizeF(larger) * scale).toSize())
        << "an image of " << image->width() << " x " << image->height() << " for a store of " << larger.width()
        << " x " << larger.height() << " at " << scale;
    window()->update();
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->size() == window()->size(); }, 10000));

    // Ten steps of a drag: outwards within the reserve, beyond it at once (a maximise), back
    // in below half of it, and out again; each gives the store up or keeps it.
    const QSize steps[] = {{1040, 664}, {1080, 688}, {1120, 712}, {1520, 960}, {1480, 940},
                           {1000, 640}, {1040, 660}, {1400, 900}, {1200, 760}, {1000, 640}};
    for (const QSize step : steps) {
        SCOPED_TRACE(step.width());
        resizeFromOutside(step, scale);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(testsupport::waitUntil([] { return !platform::IdleTurns::pending(); }, 60000));

    for (const SidebarItemInfo &info : SidebarItems::all()) {
        m_delegate->sidebarButton(info.item)->click();
        QWidget *view = m_delegate->controller(info.item)->view();
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->isVisible(); }));
        // The page laid out in the window, to be drawn on the screen (its own visible region
        // may be empty: views of its own can cover it whole).
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !view->size().isEmpty() && QRect(view->mapTo(window(), QPoint(0, 0)), view->size()).intersects(window()->rect());
        }));
        QTest::qWait(0);
    }
    m_delegate->sidebarButton(SidebarItem::Dashboard)->click();
    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->isVisible(); }));

    // Quit as the menu's Quit does, then end as the application's main does.
    QTimer::singleShot(0, [this] { m_delegate->mainMenuAction(QStringLiteral("Quit"))->trigger(); });
    QCoreApplication::exec();
    m_delegate.reset();
    std::printf("ended cleanly\n");
    std::fflush(stdout);
}

TEST(ScaledSessionOnScreen, SessionsAtScalesTwoAndOneAndAHalfEndCleanly)
{
    // Two launches at each scale: where the system maps each new store is its own choice, and
    // memory given back may lie under the next store or nowhere.
    for (const char *scale : {"2", "1.5", "2", "1.5"}) {
        SCOPED_TRACE(scale);
        QProcess child;
        ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("ScaledSessionOnScreenChild.PlaysASessionThenQuits"),
                                            {{QString::fromLatin1(ScaleVariable), QString::fromLatin1(scale)},
                                             {QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale)}}));
        const QByteArray output = testsupport::readChildUntil(child, "ended cleanly\n", 240000);
        // A child that failed or crashed has ended already: what it said is below.
        ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        const QByteArray all = output + child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program crashed:\n" << all.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << all.toStdString();
        EXPECT_TRUE(all.contains("ended cleanly\n")) << all.toStdString();
        EXPECT_TRUE(all.contains("[  PASSED  ] 1 test")) << all.toStdString();
    }
}
