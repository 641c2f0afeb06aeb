/*
 * Checks a progress overlay, first its layout as plain arithmetic on sizes, then the live widget
 * over a covered window. The layout takes bounds, indicator and text sizes and returns rectangles
 * in y-up coordinates. The widget tests follow an overlay from show through its work to the hide
 * and the completion block, and watch which events and repaints reach the widgets beneath. Work
 * may run on a pool thread or report its end through a callback from another thread, and the end
 * is then handled on the main thread, so such tests run the event loop until it arrives. Fades are
 * stepped with setCurrentTime instead of waited for, which keeps the results independent of the
 * machine's speed.
 */
#include "platform/Clock.h"
#include "widgets/BarProgressView.h"
#include "widgets/ProgressHUD.h"
#include "widgets/ProgressHUDLayout.h"
#include "widgets/RoundProgressView.h"
#include "widgets/SpinningProgressIndicator.h"
#include "TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QVariantAnimation>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// ---- layout, without pixels ----

ProgressHUDLayout::Input spinnerOnly()
{
    // Text sizes, offsets and minimum size stay at their defaults. The expected numbers also rest
    // on a margin of 20 around the content and a spacing of 4 between lines, neither of which is
    // set here.
    ProgressHUDLayout::Input in;
    in.bounds = QSizeF(400, 300);
    in.indicator = QSizeF(60, 60);
    return in;
}

TEST(ProgressHUDLayout, SpinnerAloneIsAHundredPointSquareInTheMiddle)
{
    const auto r = ProgressHUDLayout::compute(spinnerOnly());
    // 60 + 2 * 20 = 100. The box is then centred in the bounds: (400 - 100) / 2 = 150 and (300 -
    // 100) / 2 = 100.
    EXPECT_EQ(r.boxSize, QSizeF(100, 100));
    EXPECT_EQ(r.box, QRectF(150, 100, 100, 100));
    EXPECT_EQ(r.indicator, QRectF(170, 120, 60, 60));
}

TEST(ProgressHUDLayout, TextLinesStackUnderTheIndicatorWithSpacing)
{
    auto in = spinnerOnly();
    in.labelText = QSizeF(80, 19);
    in.detailsText = QSizeF(40, 15);
    const auto r = ProgressHUDLayout::compute(in);
    // Indicator, label and details, the two gaps between them and both margins: 142. Each text
    // rectangle is 10 wider than its measured text, so the label takes 90 and the box 130.
    const qreal height = 60 + 19 + 15 + 4 + 4 + 40;
    EXPECT_EQ(r.boxSize, QSizeF(90 + 40, height));
    // (300 - 142) / 2 = 79, plus the margin gives 99. The details line starts there, the label at
    // 118 and the indicator at 141; its top, 201, plus the margin meets the box's top at 221.
    const qreal y0 = std::round((300 - height) / 2) + 20;
    EXPECT_EQ(r.details, QRectF(175, y0, 50, 15));          // y-up: lowest
    EXPECT_EQ(r.label, QRectF(155, y0 + 15 + 4, 90, 19));
    EXPECT_EQ(r.indicator.y(), y0 + 15 + 4 + 19 + 4);       // highest
}

TEST(ProgressHUDLayout, EdgeCases)
{
    struct Case {
        const char *name;
        std::function<void(ProgressHUDLayout::Input &)> change;
        std::function<void(const ProgressHUDLayout::Result &)> check;
    };
    // A square takes the longer side: a label of 150 gives 150 + 10 + 40 = 200 each way. With a
    // label of 230 the side would be 280, more than the bounds' height of 250, so the height stays
    // at 123. A positive yOffset moves down, which in y-up coordinates lowers y from 100 to 70.
    const Case cases[] = {
        {"a label wider than the bounds less four margins is cut",
         [](auto &in) { in.labelText = QSizeF(900, 19); },
         [](const auto &r) { EXPECT_EQ(r.label.width(), 400 - 80); }},
        {"minSize enlarges the box around the same centre",
         [](auto &in) { in.minSize = QSizeF(200, 150); },
         [](const auto &r) {
             EXPECT_EQ(r.box, QRectF(100, 75, 200, 150));
             EXPECT_EQ(r.box.center(), QRectF(150, 100, 100, 100).center());
         }},
        {"square when it fits in both directions",
         [](auto &in) { in.labelText = QSizeF(150, 19); in.square = true; },
         [](const auto &r) { EXPECT_EQ(r.boxSize, QSizeF(200, 200)); }},
        {"square only in the direction where it fits",
         [](auto &in) { in.labelText = QSizeF(230, 19); in.square = true; in.bounds = QSizeF(400, 250); },
         [](const auto &r) { EXPECT_EQ(r.boxSize, QSizeF(280, 60 + 19 + 4 + 40)); }},
        {"offsets move the box right and down",
         [](auto &in) { in.xOffset = 10; in.yOffset = 30; },
         [](const auto &r) { EXPECT_EQ(r.box, QRectF(160, 70, 100, 100)); }},
        {"text only: no indicator, no spacing",
         [](auto &in) { in.indicator = QSizeF(0, 0); in.labelText = QSizeF(50, 19); },
         [](const auto &r) { EXPECT_EQ(r.boxSize, QSizeF(60 + 40, 19 + 40)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh input, so a change made by one cannot leak into the next.
        auto in = spinnerOnly();
        c.change(in);
        c.check(ProgressHUDLayout::compute(in));
    }
}

// ---- the overlay over a widget ----

class PressCounter : public QWidget {
public:
    // Counts presses that neither a child nor the overlay took, so a click on bare ground that
    // gets through shows up here.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Gives each test a shown window of 400 x 300 with a button in its middle, where an overlay's box
// will lie. The button and the overlays are children of the covered widget, so deleting it in
// TearDown frees them as well; tests therefore create overlays with new and do not delete them.
class HUDFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        covered = new PressCounter;
        covered->resize(400, 300);
        button = new QPushButton(QStringLiteral("Under"), covered);
        button->setGeometry(150, 130, 100, 40);
        covered->show();
        // Clicks are sent through the window handle, so the window has to be on screen first. A
        // failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(covered));
    }
    void TearDown() override { delete covered; }

    PressCounter *covered = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(HUDFixture, CompletionRunsOnceOnTheMainThreadAfterTheHide)
{
    auto *hud = new ProgressHUD(covered);
    hud->setLabelText(QStringLiteral("Saving ..."));
    // Written on the pool's thread and read on the main one, hence atomic. The plain variables
    // below are touched only by the completion block, which is expected on the main thread.
    std::atomic<QThread *> workThread{nullptr};
    int calls = 0;
    bool onMain = false, hiddenAtCompletion = false, finishedAtCompletion = false;
    qreal alphaAtCompletion = -1;
    hud->showWhileExecuting(true, [&] { workThread = QThread::currentThread(); }, [&] {
        ++calls;
        onMain = QThread::currentThread() == qApp->thread();
        // The state is recorded inside the block, because checking it after the wait would not
        // show that the hide came before the completion.
        hiddenAtCompletion = hud->isHidden();
        finishedAtCompletion = hud->isFinished();
        alphaAtCompletion = hud->alphaValue();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    EXPECT_NE(workThread.load(), qApp->thread()) << "the work ran off the main thread";
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(hiddenAtCompletion);
    EXPECT_TRUE(finishedAtCompletion);
    EXPECT_EQ(alphaAtCompletion, 0.0);
    hud->hideHUD(false);
    // Lets anything the second hide may have queued run before the count is checked again.
    QApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a second hide calls no block";
}

TEST_F(HUDFixture, AsyncWorkFinishedFromAnotherThreadCompletesOnce)
{
    auto *hud = new ProgressHUD(covered);
    // Holds the overlay's end callback, so the test decides when, and on which thread, the work is
    // over.
    std::function<void()> finished;
    int calls = 0;
    bool onMain = false;
    QSignalSpy hidden(hud, &ProgressHUD::hudWasHidden);
    hud->showWhileExecutingAsync(true, [&](std::function<void()> f) { finished = std::move(f); }, [&] {
        ++calls;
        onMain = QThread::currentThread() == qApp->thread();
    });
    EXPECT_TRUE(hud->taskInProgress());
    QApplication::processEvents();
    EXPECT_EQ(calls, 0) << "nothing ends before the work says so";
    // The callback is called twice to show that a repeated end is ignored: one completion and one
    // hudWasHidden signal. Joining before the wait makes sure both calls have been made by then.
    std::thread writer([&] { finished(); finished(); });
    writer.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(onMain);
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(HUDFixture, GraceTimeLongerThanTheWorkNeverShowsIt)
{
    auto *hud = new ProgressHUD(covered);
    hud->setGraceTime(0.2f);
    bool everShown = false;
    // An animated show has to start the fade, so a state change of that animation reveals even a
    // brief appearance.
    QObject::connect(hud->fadeAnimation(), &QVariantAnimation::stateChanged, hud, [&] { everShown = true; });
    int calls = 0;
    // The work finishes before this thread runs its event loop again, so the grace timer
    // cannot fire first however slow the machine is.
    QThreadPool pool;
    // A pool of its own lets waitForDone wait for this work alone.
    hud->showWhileExecuting(true, [] {}, [&] { ++calls; }, &pool);
    pool.waitForDone();
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    // Waits until the grace timer has been stopped or has run out, so that a show it might still
    // trigger would be caught by the checks below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !hud->graceTimer().isActive(); }));
    QApplication::processEvents();
    EXPECT_FALSE(everShown);
    EXPECT_EQ(hud->alphaValue(), 0.0);
    // An invalid start time means that no show took place.
    EXPECT_FALSE(hud->showStarted().isValid());
}

TEST_F(HUDFixture, PressesNeverReachTheCoveredWidgetUntilItHasFinished)
{
    auto *hud = new ProgressHUD(covered);
    QSignalSpy clicked(button, &QPushButton::clicked);
    std::function<void()> finished;
    hud->showWhileExecutingAsync(false, [&](auto f) { finished = f; });
    // This point lies under the overlay's box, while (10, 10) lies beside it. Both must be
    // blocked, though the overlay's widget covers only the first.
    const QPoint onButton = button->geometry().center();
    QTest::mouseClick(covered->windowHandle(), Qt::LeftButton, {}, onButton);
    QTest::mouseClick(covered->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(covered->presses, 0);

    finished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return hud->isFinished(); }));
    // The same click now gets through, which also proves that the earlier ones were aimed
    // correctly.
    QTest::mouseClick(covered->windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(HUDFixture, DismissibleOverlayEndsOnAClick)
{
    auto *hud = new ProgressHUD(covered);
    hud->setDismissible(true);
    QSignalSpy tapped(hud, &ProgressHUD::hudWasTapped);
    int calls = 0;
    // The work drops its end callback, so nothing but the click can finish this overlay. The click
    // lands outside the box and still counts as a tap.
    hud->showWhileExecutingAsync(false, [](auto) {}, [&] { ++calls; });
    QTest::mouseClick(covered->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(covered->presses, 0);
}

TEST_F(HUDFixture, HideBeforeAnyShowCompletesAtOnce)
{
    auto *hud = new ProgressHUD(covered);
    int calls = 0;
    hud->setCompletionBlock([&] { ++calls; });
    // An animated hide is asked for, but with nothing on screen there is nothing to fade. The
    // block has run by the time the call returns, without a turn of the event loop.
    hud->hideHUD(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hud->isFinished());
}

TEST_F(HUDFixture, AnimatedHideFadesToAFifthThenEnds)
{
    auto *hud = new ProgressHUD(covered);
    hud->showHUD(false);
    EXPECT_EQ(hud->alphaValue(), 1.0);
    int calls = 0;
    hud->setCompletionBlock([&] { ++calls; });
    hud->hideHUD(true);
    QVariantAnimation *fade = hud->fadeAnimation();
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->duration(), 300);
    // One millisecond before the end the opacity is still about 0.2. The last step drops it to 0,
    // hides the widget and runs the completion block, so the final change is a jump and not part
    // of the curve.
    fade->setCurrentTime(299);
    EXPECT_NEAR(hud->alphaValue(), 0.2, 0.01);
    EXPECT_EQ(calls, 0);
    fade->setCurrentTime(300);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hud->alphaValue(), 0.0);
    EXPECT_TRUE(hud->isHidden());
}

// A widget of the covered view that counts its paints.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A step of the overlay's fade repaints its box, not the view beside it, and the spinner
// fades with the box.
TEST_F(HUDFixture, FadeStepsRepaintTheBoxNotTheCoveredView)
{
    // At 60 x 60 in the corner this widget is well clear of the box in the middle, so any further
    // paint must come from an update that reaches too far.
    auto *corner = new PaintCounter(covered);
    corner->setGeometry(0, 0, 60, 60);
    corner->show();
    auto *hud = new ProgressHUD(covered);
    hud->showHUD(true);
    // The first paints, caused by showing the widgets, have to be over before the count is taken.
    QApplication::processEvents();
    QApplication::processEvents();
    const int before = corner->paints;
    QVariantAnimation *fade = hud->fadeAnimation();
    for (int ms : {50, 100, 150, 200, 250}) {
        fade->setCurrentTime(ms);
        QApplication::processEvents();
    }
    EXPECT_GT(hud->alphaValue(), 0.5);
    EXPECT_LT(hud->alphaValue(), 1.0);
    EXPECT_EQ(corner->paints, before) << "the view beneath the overlay was repainted by its fade";
    // Widgets inside the overlay take its opacity as their own, while one outside an overlay gets
    // 1.0 and paints as usual.
    EXPECT_EQ(ProgressHUD::fadeOpacityFor(hud->indicator()), hud->alphaValue());
    EXPECT_EQ(ProgressHUD::fadeOpacityFor(covered), 1.0);

    // Half faded, the box is half as dark as at its end.
    fade->setCurrentTime(150);
    // 12 points right and 3 down from the corner is inside the box, past its rounding and clear of
    // the spinner. The grab is read for alpha, as the fade acts on the box's transparency.
    const QRgb half = hud->grab().toImage().pixel(hud->boxRect().topLeft().toPoint() + QPoint(12, 3));
    fade->setCurrentTime(300);
    const QRgb whole = hud->grab().toImage().pixel(hud->boxRect().topLeft().toPoint() + QPoint(12, 3));
    EXPECT_NEAR(qAlpha(half), qAlpha(whole) / 2, 12);
}

// The overlay's widget is its box: its coming, its fade and its going repaint that box and
// not the covered widget beside it, as a save's overlay over a large form must; a dimming
// overlay covers the whole widget, and a zoom or a resize of the covered widget takes the
// box along.
TEST_F(HUDFixture, ShowingFadingAndHidingRepaintTheBoxAlone)
{
    auto *beside = new PaintCounter(covered);
    beside->setGeometry(0, 0, 100, 300);
    beside->show();
    // Without this wait the first paint could arrive after the count was taken and be blamed on
    // the overlay.
    ASSERT_TRUE(testsupport::waitUntil([&] { return beside->paints > 0; }));
    const int before = beside->paints;

    auto *hud = new ProgressHUD(covered);
    hud->setLabelText(QStringLiteral("Saving ..."));
    std::function<void()> finished;
    hud->showWhileExecutingAsync(true, [&](std::function<void()> f) { finished = std::move(f); });
    QApplication::processEvents();
    for (int ms : {100, 200, 300}) {
        hud->fadeAnimation()->setCurrentTime(ms);
        QApplication::processEvents();
    }
    EXPECT_EQ(hud->alphaValue(), 1.0);
    // The full-height strip beside the box only tests anything as long as the two do not overlap.
    EXPECT_FALSE(hud->geometry().intersects(beside->geometry()));
    finished();
    // The end reaches the overlay through the event loop, so the fade out starts some time after
    // finished() returns. Setting the animation's time before that would act on the completed fade
    // in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return hud->fadeAnimation()->state() == QAbstractAnimation::Running; }));
    hud->fadeAnimation()->setCurrentTime(300);
    ASSERT_TRUE(hud->isFinished());
    QApplication::processEvents();
    EXPECT_EQ(beside->paints, before) << "the overlay repainted the covered widget outside its box";

    auto *dimming = new ProgressHUD(covered);
    dimming->setDimBackground(true);
    // Dimming needs the whole covered area. Without it the widget shrinks back to the box plus one
    // point on each side.
    EXPECT_EQ(dimming->geometry(), covered->rect());
    dimming->setDimBackground(false);
    EXPECT_EQ(dimming->size(), (dimming->boxSize() + QSizeF(2, 2)).toSize());

    covered->resize(600, 500);
    QApplication::processEvents();
    // Half of 600 x 500: the overlay follows the new size and is centred again with no call from
    // the test.
    EXPECT_EQ(dimming->mapTo(covered, dimming->boxRect().center().toPoint()), QPoint(300, 250));
    EXPECT_TRUE(QRectF(dimming->rect()).contains(dimming->boxRect()));

    dimming->setAnimationType(ProgressHUD::ZoomOut);
    dimming->showHUD(true);
    // The zoom starts at 1.5 times the box, so the widget has to be enlarged before the first step
    // or the box would be clipped. At the end of the animation it returns to its normal size.
    EXPECT_GT(dimming->width(), dimming->boxSize().width() * 1.4) << "the box zoomed out from half again its size";
    EXPECT_TRUE(QRectF(dimming->rect()).contains(dimming->boxRect()));
    dimming->fadeAnimation()->setCurrentTime(300);
    EXPECT_EQ(dimming->size(), (dimming->boxSize() + QSizeF(2, 2)).toSize());
}

// Beside the box as well as under it, the covered widget's children get no press, double
// click, wheel or context menu of the user's until the overlay has finished; a press begun
// before it came still ends.
TEST_F(HUDFixture, TheMouseIsHeldFromEveryChildUntilTheEnd)
{
    class EventCounter : public QWidget {
    public:
        using QWidget::QWidget;
        QList<QEvent::Type> seen;

    protected:
        bool event(QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                seen << event->type();
                // Taking the event keeps it from passing on to the parent, where a press would
                // also raise covered->presses and blur what is measured.
                return true;
            default:
                return QWidget::event(event);
            }
        }
    };
    auto *child = new EventCounter(covered);
    child->setGeometry(10, 220, 120, 60);
    child->show();
    // Pressed before the overlay exists, so the button is waiting for its release when the overlay
    // arrives.
    QTest::mousePress(covered->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    ASSERT_TRUE(button->isDown());

    auto *hud = new ProgressHUD(covered);
    std::function<void()> finished;
    hud->showWhileExecutingAsync(false, [&](auto f) { finished = f; });
    // The child must lie outside the overlay's widget. Otherwise it would be shielded simply by
    // being underneath, and the blocking beside the box would go untested.
    ASSERT_FALSE(hud->geometry().contains(child->geometry().center()));
    // The release has to pass although the overlay is up, or the button would stay pressed.
    QTest::mouseRelease(covered->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_FALSE(button->isDown()) << "the press begun before the overlay was left down";

    const auto sendAll = [&] {
        const QPoint at = child->geometry().center();
        QTest::mouseClick(covered->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(covered->windowHandle(), Qt::LeftButton, {}, at);
        QWheelEvent wheel(QPointF(20, 20), child->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the window system delivers them (a plain send marks an event as the program's).
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(child, &wheel);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), child->mapToGlobal(QPoint(20, 20)));
        QSpontaneKeyEvent::setSpontaneous(&menu);
        qApp->notify(child, &menu);
    };
    sendAll();
    EXPECT_TRUE(child->seen.isEmpty()) << child->seen.size() << " events reached the covered child";
    EXPECT_EQ(covered->presses, 0);

    finished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return hud->isFinished(); }));
    // The same events arrive once the overlay has finished, so the empty list above was due to the
    // overlay and not to badly aimed events.
    sendAll();
    EXPECT_TRUE(child->seen.contains(QEvent::MouseButtonPress));
    EXPECT_TRUE(child->seen.contains(QEvent::Wheel));
    EXPECT_TRUE(child->seen.contains(QEvent::ContextMenu));
}

TEST_F(HUDFixture, MinimumShowTimeHoldsTheHideForTheRest)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(12, 0));
    // A fixed clock makes the elapsed time exact: shown at the start, hidden 500 ms later, with
    // 2000 ms required, leaves 1500 ms on the timer.
    platform::FixedClock clock(start);
    platform::Clock::setCurrent(&clock);
    auto *hud = new ProgressHUD(covered);
    hud->setMinShowTime(2.0f);
    hud->showHUD(false);
    clock.setNow(start.addMSecs(500));
    hud->hideHUD(false);
    // The clock is shared by the whole program and this one lives on the stack, so it is taken out
    // before the test can return.
    platform::Clock::setCurrent(nullptr);
    EXPECT_TRUE(hud->minShowTimer().isActive());
    EXPECT_EQ(hud->minShowTimer().interval(), 1500);
    EXPECT_FALSE(hud->isFinished());
}

TEST_F(HUDFixture, HideForViewTakesTheLastOverlayOnly)
{
    // With no overlay present the call reports false and changes nothing.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(covered, false));
    auto *first = ProgressHUD::showHUDAddedTo(covered, false);
    auto *second = ProgressHUD::showHUDAddedTo(covered, false);
    EXPECT_EQ(ProgressHUD::HUDForView(covered), second);
    EXPECT_EQ(ProgressHUD::allHUDsForView(covered), (QList<ProgressHUD *>{first, second}));
    QPointer<ProgressHUD> gone(second);
    EXPECT_TRUE(ProgressHUD::hideHUDForView(covered, false));
    // The hidden overlay is deleted later through a posted event, and no event loop is running
    // here to handle it, so it is delivered by hand. The QPointer turns null once the object is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(first->isFinished());
    // The result is the number of overlays hidden: only the first is left.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(covered, false), 1);
}

TEST_F(HUDFixture, ModesChooseTheirIndicator)
{
    auto *hud = new ProgressHUD(covered);
    hud->showHUD(false);
    auto *spinner = qobject_cast<SpinningProgressIndicator *>(hud->indicator());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(hud->boxSize(), QSizeF(100, 100)) << "the spinner and a margin on every side";
    EXPECT_EQ(QRectF(spinner->geometry()), hud->boxRect().adjusted(20, 20, -20, -20));
    EXPECT_TRUE(spinner->isStepping()) << "the default spinner steps while shown";
    EXPECT_FALSE(spinner->usesThreadedAnimation());
    // Progress has no effect on a spinner; the call must neither fail nor swap the indicator.
    hud->setProgress(0.5f); // nothing to show it in this mode
    EXPECT_EQ(hud->indicator(), spinner);

    hud->setMode(ProgressHUD::Determinate);
    auto *round = qobject_cast<RoundProgressView *>(hud->indicator());
    ASSERT_NE(round, nullptr);
    hud->setProgress(0.25f);
    EXPECT_EQ(round->progress(), 0.25f);
    hud->setMode(ProgressHUD::AnnularDeterminate);
    // Going from the round to the annular form keeps the same widget and only switches its drawing
    // style, so pointers to it stay valid.
    EXPECT_EQ(hud->indicator(), round);
    EXPECT_TRUE(round->isAnnular());

    auto *custom = new QWidget;
    custom->resize(30, 30);
    hud->setCustomView(custom);
    hud->setMode(ProgressHUD::CustomView);
    EXPECT_EQ(hud->indicator(), custom);
    // Setting the mode again must not drop or replace the custom view.
    hud->setMode(ProgressHUD::CustomView);
    EXPECT_EQ(hud->indicator(), custom);
    hud->setMode(ProgressHUD::Text);
    // Text mode has no indicator at all, so users of indicator() have to expect null.
    EXPECT_EQ(hud->indicator(), nullptr);
}

TEST_F(HUDFixture, DrawsTheDarkBoxWithItsLabel)
{
    auto *hud = new ProgressHUD(covered);
    hud->setLabelText(QStringLiteral("Saving ..."));
    hud->showHUD(false);
    const QImage image = hud->grab().toImage();
    const QRect box = hud->boxRect().toRect();
    // QRect::center() rounds down because right() is left + width - 1: a 400 x 300 rectangle gives
    // (199, 149). The added (1, 1) below brings it to the true middle, (200, 150).
    EXPECT_TRUE(QRectF(hud->rect()).contains(hud->boxRect()));
    // In the middle of the covered widget, and the overlay no larger than the box.
    EXPECT_EQ(hud->mapTo(covered, hud->boxRect().center().toPoint()), covered->rect().center() + QPoint(1, 1));
    // The widget is one point larger than the box on each side; the third point allows for
    // rounding.
    EXPECT_LE(hud->width(), box.width() + 3);
    EXPECT_LE(hud->height(), box.height() + 3);
    // Sampled 12 in from the left and 3 above the bottom edge, beyond the rounded corner and below
    // the text, so only the box's fill is read.
    const QColor corner = image.pixelColor(box.left() + 12, box.bottom() - 3);
    EXPECT_LT(corner.lightness(), 60) << "box fill";
    EXPECT_GT(corner.alpha(), 150);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "outside the box's rounded corner";
    // Some label pixels are white.
    const QRect label = hud->labelRect().toRect();
    int bright = 0;
    // The bounds are inclusive, since QRect's right() and bottom() name the last pixel inside.
    for (int x = label.left(); x <= label.right(); ++x)
        for (int y = label.top(); y <= label.bottom(); ++y)
            bright += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    // Smoothed glyph edges are grey and fonts differ between machines, so a small number of bright
    // pixels is enough to show that the text was drawn.
    EXPECT_GT(bright, 10);
}

} // namespace
