/*
 * Tests three progress widgets through their getters, a static path builder and the pixels of
 * grabbed images. The spinner is driven in two ways: by hand with updateFrame(), where exact step
 * counts and alphas can be checked, or by its own timing in an exposed window, where a test can
 * only wait for a change. A stopped spinner first fades, and isAnimating() stays true until the
 * fade has ended. The bar is checked by the geometry of its fill, the pies by the lightness of
 * single pixels.
 */
#include "widgets/BarProgressView.h"
#include "widgets/RoundProgressView.h"
#include "widgets/SpinningProgressIndicator.h"
#include "TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SpinningProgressIndicator, StepsOnlyWhileShownInAWindow)
{
    QWidget window;
    window.resize(100, 100);
    auto *spinner = new SpinningProgressIndicator;
    spinner->setUsesThreadedAnimation(false);
    spinner->startAnimation();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isStepping()) << "outside a window nothing steps";

    // The spinner was started before it had a parent, so stepping has to begin by itself once the
    // window shows it; startAnimation() is not called a second time.
    spinner->setParent(&window);
    spinner->resize(60, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(spinner->isStepping());
    EXPECT_EQ(spinner->stepInterval(), 50);
    const int before = spinner->position();
    EXPECT_TRUE(testsupport::waitUntil([&] { return spinner->position() != before; }, 10000));

    spinner->hide();
    EXPECT_FALSE(spinner->isAnimating()) << "hiding stops it at once, with no fade";
    EXPECT_FALSE(spinner->isStepping());
}

TEST(SpinningProgressIndicator, BrightFinRunsClockwiseAndTheTailFades)
{
    SpinningProgressIndicator spinner; // never shown: the test steps it by hand
    spinner.setColor(Qt::white);
    spinner.startAnimation();
    EXPECT_EQ(spinner.position(), 1);
    spinner.updateFrame();
    EXPECT_EQ(spinner.position(), 0);
    spinner.updateFrame();
    EXPECT_EQ(spinner.position(), 11);
    // The position counts down and wraps, 1, 0, 11, and the fin at the position is the bright one.
    // Fin 0 was bright one step ago, so it has faded by a single factor of 0.85.
    const auto fins = spinner.finColors();
    EXPECT_EQ(fins[11].alphaF(), 1.0f);
    EXPECT_NEAR(fins[0].alphaF(), 0.85, 0.01);
}

TEST(SpinningProgressIndicator, StopFadesOutInTwelveStepsThenEnds)
{
    for (bool displayedWhenStopped : {true, false}) {
        SpinningProgressIndicator spinner;
        // Stepped by hand only: a spinner not displayed when stopped shows itself as it starts,
        // and its own thread's steps (one each 50 ms) would race the test's on a busy machine.
        spinner.setUsesThreadedAnimation(false);
        spinner.setDisplayedWhenStopped(displayedWhenStopped);
        spinner.startAnimation();
        // Thirty steps are two and a half turns of the twelve fins, so the fade starts from a
        // spinner in full run.
        for (int i = 0; i < 30; ++i)
            spinner.updateFrame();
        spinner.stopAnimation();
        EXPECT_TRUE(spinner.isFadingOut());
        int steps = 0;
        // The limit of 100 turns a fade that never ends into a wrong count instead of a hang.
        while (spinner.isAnimating() && steps < 100) {
            spinner.updateFrame();
            ++steps;
        }
        if (displayedWhenStopped) {
            EXPECT_EQ(steps, 12) << "0.85^12 brings a bright fin within 0.01 of 0.15";
            for (const QColor &fin : spinner.finColors())
                EXPECT_NEAR(fin.alphaF(), 0.15, 0.011);
            EXPECT_FALSE(spinner.isHidden());
        } else {
            // 0.85^24 is about 0.0202 and 0.85^25 about 0.0172, so the twenty-fifth step is the
            // first below 0.02.
            EXPECT_EQ(steps, 25) << "down to the 0.01 floor: 0.85^25 < 0.02";
            EXPECT_TRUE(spinner.isHidden());
        }
        EXPECT_FALSE(spinner.isFadingOut());
    }
}

TEST(SpinningProgressIndicator, RestartDuringTheFadeGoesStraightBackToRunning)
{
    SpinningProgressIndicator spinner;
    spinner.startAnimation();
    spinner.stopAnimation();
    spinner.updateFrame();
    spinner.startAnimation();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isFadingOut());
    // The restart puts the position back to 1, where a first start leaves it, although a step of
    // the fade ran in between.
    EXPECT_EQ(spinner.position(), 1);
}

TEST(SpinningProgressIndicator, SettingAValueSwitchesToThePieAndFadesTheSpinner)
{
    SpinningProgressIndicator spinner;
    spinner.startAnimation();
    spinner.setDoubleValue(50);
    EXPECT_FALSE(spinner.isIndeterminate());
    EXPECT_TRUE(spinner.isFadingOut());
}

TEST(SpinningProgressIndicator, ThreadedFormStepsAndFadesOnItsOwnThread)
{
    QWidget window;
    auto *spinner = new SpinningProgressIndicator(&window);
    spinner->resize(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    spinner->startAnimation();
    ASSERT_TRUE(spinner->isStepping());
    const int before = spinner->position();
    EXPECT_TRUE(testsupport::waitUntil([&] { return spinner->position() != before; }, 10000));
    spinner->stopAnimation();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !spinner->isAnimating(); }, 10000));
    EXPECT_FALSE(spinner->isStepping());
}

QColor centreOf(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    // The sample lies 3 pixels right of and above the middle, off the upright and level lines
    // through the centre, where an edge of the pie could fall. In a 40 by 40 image that is (23,
    // 17).
    return image.pixelColor(image.width() / 2 + 3, image.height() / 2 - 3);
}

TEST(SpinningProgressIndicator, PieIsFullAtTheMaximumAndEmptyAtZero)
{
    SpinningProgressIndicator spinner;
    spinner.resize(40, 40);
    spinner.setColor(Qt::black);
    spinner.setDrawsBackground(true);
    spinner.setBackgroundColor(Qt::white);
    spinner.setDoubleValue(100);
    EXPECT_LT(centreOf(spinner).lightness(), 30);
    spinner.setDoubleValue(0);
    EXPECT_GT(centreOf(spinner).lightness(), 225);
}

TEST(BarProgressView, FillFollowsTheProgress)
{
    const QSizeF size(120, 20);
    EXPECT_TRUE(BarProgressView::fillPath(size, 0).isEmpty());
    const QRectF full = BarProgressView::fillPath(size, 1).boundingRect();
    EXPECT_NEAR(full.left(), 4, 0.01);
    EXPECT_NEAR(full.right(), 116, 0.01) << "reaches the right end with its rounded cap";
    EXPECT_NEAR(BarProgressView::fillPath(size, 0.5).boundingRect().right(), 60, 0.01);
    // The fill starts at 4 and its cap is 6 wide, so 1% ends at 10; a plain share of the 112
    // between the ends would stop near 5.
    EXPECT_NEAR(BarProgressView::fillPath(size, 0.01).boundingRect().right(), 10, 0.01)
        << "any progress shows the whole left cap";
    // The rounded cap: at x = 115 only the middle of the bar is filled.
    const QPainterPath fill = BarProgressView::fillPath(size, 1);
    EXPECT_TRUE(fill.contains(QPointF(115, 10)));
    // A cap of radius 6 that ends at 116 is centred on x 110. At x 115 it reaches about 3.3 above
    // and below y 10, so y 5 lies outside.
    EXPECT_FALSE(fill.contains(QPointF(115, 5)));
}

TEST(RoundProgressView, PieGrowsClockwiseFromTheTop)
{
    RoundProgressView view;
    view.resize(37, 37);
    view.setBackgroundTintColor(Qt::black);
    view.setProgress(0.25f);
    const QImage image = view.grab().toImage();
    EXPECT_GT(image.pixelColor(26, 10).lightness(), 200) << "upper right quarter filled";
    EXPECT_LT(image.pixelColor(10, 10).lightness(), 60) << "upper left quarter still empty";
}

} // namespace
