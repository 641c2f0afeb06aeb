/*
 * Drives the plot layer through a GraphHostView and checks what comes out: mapped points, scene
 * rectangles, hit tests, mouse callbacks and rendered pixels. Data reach a plot through a count
 * function and a number source, and the tests call reloadData() before they look at scene, hits or
 * pixels that depend on those data. The fixture builds a fresh host for each test, but the
 * animation switch is static and outlives a test, so SetUp() sets it again each time. Expected
 * numbers follow from the fixture's scale unless a test sets its own ranges.
 */
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// A host of 400 × 300 with no paddings, so that plot-area points and view points differ
// only in the direction of y.
class PlotLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With animations off, a value jumps to its end within the call, so pixels and hits can be
        // checked straight after a reload without waiting on the event loop.
        PlotAnimation::setEnabled(false);
        // With the ranges below, one x unit is 400 / 10 = 40 points and one y unit 300 / 100 = 3
        // points. Most literal coordinates in the tests depend on this scale.
        host.resize(400, 300);
        host.graph().plotSpace().setXRange({0.0, 10.0});
        host.graph().plotSpace().setYRange({0.0, 100.0});
    }

    // Builds a number source that owns copies of both lists, so callers may pass temporaries. An
    // index past the end reads 0.0, as QList::value() does, and not a gap, so the count given to
    // setDataSource() has to match the lists.
    static Plot::NumberSource table(QList<double> xs, QList<double> ys)
    {
        return [xs, ys](int field, int index) -> std::optional<double> {
            if (field == Plot::FieldX)
                return xs.value(index);
            // NaN in a table stands for a missing value and reaches the plot as nullopt. Only y is
            // checked this way; an x goes through as it is.
            if (field == Plot::FieldY)
                return std::isnan(ys.value(index)) ? std::nullopt : std::optional<double>(ys.value(index));
            return std::nullopt;
        };
    }

    // Rounds to the nearest pixel, so a point on a whole coordinate reads the pixel right of and
    // below it.
    QColor pixel(const QImage &image, QPointF at) const { return image.pixelColor(at.toPoint()); }

    // The graph rendered over a white picture of the host's size.
    QImage renderedOverWhite() const
    {
        // The target has the host's size, so points from viewPointOfPlotPoint() can be used
        // directly as pixel coordinates. The white ground gives translucent colours a known value
        // to blend with.
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        host.renderTo(painter, QRectF(0, 0, 400, 300));
        // The painter has to let go of the image before the image is returned.
        painter.end();
        return image;
    }

    GraphHostView host;
};

} // namespace

TEST_F(PlotLayerTest, PlotPointsMapToTheViewAndBack)
{
    const PlotSpace &space = host.graph().plotSpace();
    const QSizeF area = host.plotAreaRect().size();
    // The last point lies outside both ranges and maps to (-120, 390): the mapping extends past
    // the plot area and does not clamp, or the way back could not give (-3, 130) again.
    for (const QPointF p : {QPointF(0, 0), QPointF(2.5, 40), QPointF(10, 100), QPointF(-3, 130)}) {
        const QPointF a = space.plotAreaPointOfPlotPoint(p.x(), p.y(), area);
        const QPointF back = space.plotPointOfPlotAreaPoint(a, area);
        EXPECT_NEAR(back.x(), p.x(), 1e-9);
        EXPECT_NEAR(back.y(), p.y(), 1e-9);
    }
    // y-up inside the plot area, y-down in the view.
    EXPECT_EQ(space.plotAreaPointOfPlotPoint(2.5, 40, area), QPointF(100, 120));
    // The same point as above, 120 points up from the bottom of a plot area 300 high, is 300 - 120
    // = 180 down from the top of the view.
    EXPECT_EQ(host.viewPointOfPlotPoint(2.5, 40), QPointF(100, 180));

    // The parent is declared first so that it is destroyed last. The inner view then leaves its
    // parent before the parent deletes its children, which matters for a child that lives on the
    // stack.
    QWidget parent;
    GraphHostView inner(&parent);
    inner.move(30, 20);
    inner.resize(400, 300);
    inner.graph().plotSpace().setXRange({0.0, 10.0});
    inner.graph().plotSpace().setYRange({0.0, 100.0});
    // The view point (100, 180) moved by the inner view's position (30, 20).
    EXPECT_EQ(inner.plotAreaPointToView(QPointF(100, 120), &parent), QPointF(130, 200));
}

TEST_F(PlotLayerTest, ZeroAndNegativeRangesMapWithoutDividingByZero)
{
    PlotSpace space;
    // A range of no length has no scale to divide by, so its value is placed in the middle: 100 of
    // 200 points.
    space.setXRange({24300.0, 0.0}); // one record
    // The range runs from 100 down to 0, so 25 lies at (25 - 100) / -100 = 0.75 of the height, 75
    // points up.
    space.setYRange({100.0, -100.0}); // reversed
    const QPointF p = space.plotAreaPointOfPlotPoint(24300.0, 25.0, QSizeF(200, 100));
    EXPECT_EQ(p.x(), 100.0);
    EXPECT_EQ(p.y(), 75.0);
    PlotRange r{10.0, 0.0};
    r.expandRangeByFactor(1.03);
    EXPECT_EQ(r, (PlotRange{10.0, 0.0}));
    // The range runs from 10 down to 6 about its middle 8. Widened by 1.5 it is 6 long about the
    // same middle, from 11 down to 5, and the sign of the length is kept. contains() has to accept
    // such a reversed range too.
    PlotRange n{10.0, -4.0};
    n.expandRangeByFactor(1.5);
    EXPECT_DOUBLE_EQ(n.location, 11.0);
    EXPECT_DOUBLE_EQ(n.length, -6.0);
    EXPECT_TRUE(n.contains(6.0));
}

TEST_F(PlotLayerTest, ScaleToFitCoversEveryPlotAndIgnoresGaps)
{
    // addPlot() takes over the plot and returns a pointer for setting it up. The graph is the
    // owner, so the pointer is not to be deleted here.
    auto *line = host.graph().addPlot(std::make_unique<ScatterPlot>("line"));
    // The second record is a gap. Were its NaN to enter the minimum or maximum, the fitted range
    // would be useless; the line has to count as -7 to 5.
    line->setDataSource([] { return 3; }, table({1, 2, 3}, {5, NAN, -7}));
    auto *bars = host.graph().addPlot(std::make_unique<BarPlot>("bars"));
    bars->setBarWidth(0.5);
    bars->setDataSource([] { return 2; }, table({4, 5}, {40, 20}));
    host.graph().reloadData();
    host.graph().plotSpace().scaleToFitPlots(host.graph().constPlots());
    // The second number is a length. The range ends at 5.25 because the last bar, at 5, reaches
    // half its width of 0.5 further; it starts at 1, the line's first x, as the first bar begins
    // only at 3.75.
    EXPECT_EQ(host.graph().plotSpace().xRange(), (PlotRange{1.0, 4.25}));
    // From the line's -7 up to the tallest bar's 40, which makes a length of 47.
    EXPECT_EQ(host.graph().plotSpace().yRange(), (PlotRange{-7.0, 47.0}));
}

TEST_F(PlotLayerTest, ASymbolIsHitWithinItsMarginOnly)
{
    auto *line = host.graph().addPlot(std::make_unique<ScatterPlot>("line"));
    line->setPlotSymbolMarginForHitDetection(10.0);
    line->setDataSource([] { return 2; }, table({2, 8}, {50, 50}));
    // The callbacks below write to these locals by reference. The host outlives the test body, so
    // the callbacks may run only while the body does.
    QList<int> selected;
    int emptyClicks = 0;
    line->setSymbolWasSelected([&](int i) { selected << i; });
    host.graph().setPlotAreaWasSelected([&] { ++emptyClicks; });
    host.graph().reloadData();
    host.show();

    // The second symbol stands at (320, 150), 240 points from the first, so the two margins of 10
    // cannot overlap.
    const QPointF centre = host.viewPointOfPlotPoint(8, 50);
    // The offset (6, 8) is exactly 10 long, so this click pins down that the margin itself still
    // counts as a hit.
    QTest::mouseClick(&host, Qt::LeftButton, {}, (centre + QPointF(6, 8)).toPoint()); // 10 points away
    // At 11 points the click belongs to no symbol and has to reach the plot area's own callback,
    // which therefore counts just one click.
    QTest::mouseClick(&host, Qt::LeftButton, {}, (centre + QPointF(11, 0)).toPoint());
    EXPECT_EQ(selected, QList<int>{1});
    EXPECT_EQ(emptyClicks, 1);
}

TEST_F(PlotLayerTest, BarsAreHitInsideTheirRectangleWithTouchDownFirst)
{
    auto *bars = host.graph().addPlot(std::make_unique<BarPlot>("bars"));
    bars->setBarWidth(1.0);
    bars->setDataSource([] { return 2; }, table({3, 6}, {80, -40}));
    // Makes room below zero for the negative bar: 200 units over 300 points, or 1.5 points per
    // unit, with zero 75 points above the bottom.
    host.graph().plotSpace().setYRange({-50.0, 150.0});
    QStringList events;
    bars->setBarTouchDown([&](int i) { events << QString("down %1").arg(i); });
    bars->setBarWasSelected([&](int i) { events << QString("selected %1").arg(i); });
    host.graph().reloadData();
    host.show();

    // The scene keeps bar rectangles in view coordinates under the plot's identifier, one for each
    // record in order, so their centres can be clicked as they are.
    const QList<QRectF> rects = host.scene().barRects.value("bars");
    ASSERT_EQ(rects.size(), 2);
    EXPECT_NEAR(rects[0].width(), 40.0, 1e-9);     // one x unit of 40 points
    EXPECT_NEAR(rects[1].top(), host.viewPointOfPlotPoint(0, 0).y(), 1e-9); // a negative bar hangs from 0
    QTest::mouseClick(&host, Qt::LeftButton, {}, rects[1].center().toPoint());
    // This point is left of the first bar, which spans 100 to 140 in x, so neither callback may
    // fire for it.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(5, 5));
    // The list checks order as well as count: touch-down comes before selection, each of them once
    // for the bar that was clicked.
    EXPECT_EQ(events, (QStringList{"down 1", "selected 1"}));
}

TEST_F(PlotLayerTest, SlicesLieAtTheirAnglesInBothDirectionsAndNotInTheHole)
{
    auto *pie = host.graph().addPlot(std::make_unique<PieChart>("pie"));
    pie->setPieRadius(100.0);
    pie->setPieInnerRadius(40.0);
    pie->setStartAngle(M_PI / 2.0);
    // The values add up to 4, so the slices take a quarter, a quarter and a half of the circle.
    pie->setDataSource([] { return 3; }, [](int, int i) -> std::optional<double> { return QList<double>{1, 1, 2}[i]; });
    host.graph().reloadData();
    // Hit tests need the same context that gives the centre, because the pie's place depends on
    // the area it is drawn in.
    const PlotDrawContext context = host.graph().drawContext(host.rect());
    const QPointF c = pie->centre(context);
    // Gives a point at an angle and distance from the centre in plot-area coordinates. Sine is
    // added, not subtracted, as y points up there; hitTest() takes points in this system and not
    // in the view's.
    auto at = [&](double degrees, double r) {
        return c + QPointF(std::cos(degrees * M_PI / 180) * r, std::sin(degrees * M_PI / 180) * r);
    };

    // Clockwise from the top: slice 0 over 90…0°, slice 1 over 0…-90°, slice 2 the left half.
    QList<PieChart::Slice> slices = pie->slices();
    // Stops here if the count is wrong, since the lines below index the slices.
    ASSERT_EQ(slices.size(), 3);
    EXPECT_NEAR(slices[1].startAngle, 0.0, 1e-12);
    // Clockwise angles fall, and they are not wrapped: the last slice ends a full 2π below the
    // start at π/2, not at π/2 again.
    EXPECT_NEAR(slices[2].endAngle, M_PI / 2.0 - 2 * M_PI, 1e-12);
    EXPECT_EQ(pie->hitTest(at(45, 70), context), 0);
    EXPECT_EQ(pie->hitTest(at(-45, 70), context), 1);
    EXPECT_EQ(pie->hitTest(at(180, 70), context), 2);
    EXPECT_EQ(pie->hitTest(at(45, 30), context), std::nullopt); // in the hole
    // One point beyond the radius of 100, so the outer edge is checked as well as the hole.
    EXPECT_EQ(pie->hitTest(at(45, 101), context), std::nullopt);

    // Turning the direction mirrors the slices about the vertical: slice 0 now covers 90 to 180°,
    // slice 1 180 to 270° (where -135° lies) and slice 2 the right half. It has to take effect
    // without another reload.
    pie->setSliceDirection(PieChart::Direction::CounterClockwise);
    EXPECT_EQ(pie->hitTest(at(135, 70), context), 0);
    EXPECT_EQ(pie->hitTest(at(-135, 70), context), 1);
    EXPECT_EQ(pie->hitTest(at(0, 70), context), 2);
}

// A white donut of two slices with a rim shade (clear to black over its outer tenth) and
// labels in blue with a red shadow moved (4, -4) y-up: the shade darkens only the rim, on
// every slice alike, and each label's shadow lies right of and below it.
TEST_F(PlotLayerTest, RimShadeDarkensOnlyTheRimAndLabelShadowsFallDownRight)
{
    auto *pie = host.graph().addPlot(std::make_unique<PieChart>("pie"));
    pie->setPieRadius(100.0);
    pie->setPieInnerRadius(40.0);
    pie->setStartAngle(M_PI / 2.0);
    pie->setFillSource([](int) { return Fill::fromColor(Qt::white); });
    pie->setDataSource([] { return 2; }, [](int, int) -> std::optional<double> { return 1.0; });
    // The stops are fractions of the pie's radius. At 70 and 88 points the shade is still clear;
    // at 98 it is 0.8 of the way to black, which leaves a grey of about 51 on white, well below
    // the limit of 128.
    pie->setOverlayFill(Fill::fromRadialGradient(QColor(0, 0, 0, 0), 0.9, QColor(0, 0, 0, 255), 1.0));
    TextStyle text;
    text.fontSize = 20;
    text.weight = QFont::Bold;
    text.color = QColor(0, 0, 255);
    pie->setLabelTextStyle(text);
    pie->setLabelSource([](int) { return QStringLiteral("MM"); });
    pie->setLabelShadow({QPointF(4, -4), QColor(255, 0, 0)});
    host.graph().reloadData();

    const QImage image = host.imageOfLayer();
    // The pie's centre in image coordinates, where y points down; the direction below therefore
    // negates the sine.
    const QPointF c(200, 150);
    for (const double degrees : {0.0, 180.0}) { // one point on each slice
        const QPointF dir(std::cos(degrees * M_PI / 180), -std::sin(degrees * M_PI / 180));
        EXPECT_EQ(pixel(image, c + dir * 70), QColor(Qt::white)) << degrees << "°: inside the rim";
        EXPECT_EQ(pixel(image, c + dir * 88), QColor(Qt::white)) << degrees << "°: inside the rim";
        const QColor rim = pixel(image, c + dir * 98);
        EXPECT_LT(rim.lightness(), 128) << degrees << "°: the rim is shaded";
        // Black over white keeps the channels equal, so a tint from anything else painted on the
        // rim would show up here.
        EXPECT_EQ(rim.red(), rim.blue()) << "a grey shade";
    }
    // The labels stand beyond the rim to the right and left; red shadow pixels lie to the
    // right of and below the blue text.
    QPoint blueSum, redSum;
    // Counts and coordinate sums of the text's and the shadow's pixels, from which the mean
    // position of each is taken. Only fully opaque pixels of a clear colour enter, which leaves
    // out most of the blended edges.
    int blue = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 250; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() == 255 && p.blue() > 200 && p.red() < 60 && p.green() < 60)
                blueSum += QPoint(x, y), ++blue;
            if (p.alpha() == 255 && p.red() > 200 && p.blue() < 60 && p.green() < 60)
                redSum += QPoint(x, y), ++red;
        }
    // Both counts are asserted first because the means below divide by them.
    ASSERT_GT(blue, 20);
    ASSERT_GT(red, 20);
    // The shadow is moved by 4 points, yet the text hides part of it, so the means need not be 4
    // apart. One pixel is enough to prove the direction.
    EXPECT_GT(double(redSum.x()) / red, double(blueSum.x()) / blue + 1.0);
    EXPECT_GT(double(redSum.y()) / red, double(blueSum.y()) / blue + 1.0);

    // No shadow colour, no shadow.
    pie->setLabelShadow({QPointF(4, -4), Qt::transparent});
    // No reload in between: the new shadow setting alone has to change the next picture.
    const QImage plain = host.imageOfLayer();
    bool anyRed = false;
    for (int y = 0; y < plain.height() && !anyRed; ++y)
        for (int x = 0; x < plain.width() && !anyRed; ++x)
            anyRed = plain.pixelColor(x, y).red() > 200 && plain.pixelColor(x, y).blue() < 60;
    EXPECT_FALSE(anyRed);
}

// Labels are laid out once and reused: a new font or new texts after a reload still show.
// Upright labels keep their layout, turned ones a picture of it: both are dropped when the
// font or the data change.
TEST_F(PlotLayerTest, PieLabelsFollowANewFontAndNewTexts)
{
    // Each round starts with an empty graph and a new pie, so nothing laid out in the upright
    // round can help the turned one.
    for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    host.graph().removeAllPlots();
    auto *pie = host.graph().addPlot(std::make_unique<PieChart>("pie"));
    pie->setLabelRotationRelativeToRadius(turned);
    pie->setPieRadius(40.0);
    pie->setDataSource([] { return 1; }, [](int, int) -> std::optional<double> { return 1.0; });
    QString text = QStringLiteral("M");
    // The source reads text by reference, so assigning to it changes the next answer; the plot can
    // learn of that only by reloading.
    pie->setLabelSource([&text](int) { return text; });
    host.graph().reloadData();
    // The width of the label's ink, in the columns right of the pie.
    auto inkWidth = [&] {
        const QImage image = host.imageOfLayer();
        // Both start outside the picture, so the first inked pixel sets them. Column 245, where
        // the scan begins, is the centre 200 plus the radius 40 and 5 to spare, which keeps the
        // pie itself out of the measure.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 245; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    // The slice runs a full turn clockwise from 180°, so its middle is at 0°. There a turned label
    // is level as well, and the same measure of width works in both rounds.
    pie->setStartAngle(M_PI); // the single slice's middle points right
    TextStyle style;
    style.fontSize = 10;
    pie->setLabelTextStyle(style);
    const int small = inkWidth();
    style.fontSize = 30;
    pie->setLabelTextStyle(style);
    const int large = inkWidth();
    // Three times the font size should give about three times the ink. Asking for more than double
    // leaves room for rounding, while a label kept from the old font would stay at the small
    // width.
    EXPECT_GT(large, 2 * small);
    text = QStringLiteral("MMM");
    host.graph().reloadData();
    // Three letters against one, at the same font size. This time the reload has to drop the old
    // layout.
    EXPECT_GT(inkWidth(), 2 * large);
    }
}

TEST_F(PlotLayerTest, LabelsCanRunAlongTheirRadius)
{
    auto *pie = host.graph().addPlot(std::make_unique<PieChart>("pie"));
    pie->setPieRadius(60.0);
    // One slice, clockwise from 270°: its middle points straight up.
    pie->setStartAngle(3 * M_PI / 2);
    pie->setFillSource([](int) { return Fill::fromColor(Qt::white); });
    pie->setDataSource([] { return 1; }, [](int, int) -> std::optional<double> { return 1.0; });
    // The text is long on purpose: laid level it must spread well beyond the 24-point strip that
    // the ink count leaves out.
    pie->setLabelSource([](int) { return QStringLiteral("WWWWWWWW"); });
    pie->setLabelOffset(5);
    TextStyle style;
    style.color = Qt::black;
    style.fontSize = 12;
    pie->setLabelTextStyle(style);
    host.graph().reloadData();
    // Dark pixels above the donut and more than 12 points left or right of its axis.
    auto inkBesideTheAxis = [this] {
        const QImage image = host.grab().toImage();
        int ink = 0;
        // Rows above 85 only: the centre at 150 less the radius 60 and the label offset 5.
        for (int y = 0; y < 150 - 65; ++y)
            for (int x = 0; x < 400; ++x)
                ink += std::abs(x - 200) > 12 && image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkBesideTheAxis(), 0) << "a level label spreads sideways";
    pie->setLabelRotationRelativeToRadius(true);
    // Turned, the text is only as wide as its line is high, which at this font size fits in the
    // strip of 12 points to each side of the axis.
    EXPECT_EQ(inkBesideTheAxis(), 0) << "a turned label runs up the axis";
}

TEST_F(PlotLayerTest, HorizontalDragIsAPanRequestKeptInsideTheGlobalRange)
{
    PlotSpace &space = host.graph().plotSpace();
    space.setAllowsUserInteraction(true);
    space.setGlobalXRange(PlotRange{0.0, 20.0});
    QList<QPointF> asked;
    // The callback receives the drag in points and answers with the displacement in plot units, so
    // here -80 points become -2 units. Answering 0 for y keeps the pan horizontal.
    space.setWillDisplaceBy([&](const QPointF &d) {
        asked << d;
        return QPointF(d.x() / 40.0, 0.0); // 40 points per x unit
    });
    host.show();
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(200, 150));
    // Built by hand so that the event says the left button is held during the move; a move has no
    // button of its own, hence NoButton before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 140), host.mapToGlobal(QPointF(120, 140)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&host, &move);
    // Released where the move ended, so no distance is left to ask for and the list holds a single
    // request.
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(120, 140));
    ASSERT_EQ(asked.size(), 1);
    // The pointer went 10 points up in the view, from 150 to 140, which is +10 in y-up terms.
    EXPECT_EQ(asked[0], QPointF(-80, 10)); // y-up
    // The displacement is subtracted from the range: dragging the content left by 2 units moves
    // the start from 0 to 2.
    EXPECT_DOUBLE_EQ(space.xRange().location, 2.0);

    // 1000 points at 40 to the unit are 25 units, which would put the start at 2 - 25 = -23. The
    // global range holds it at 0.
    space.displaceBy(QPointF(1000, 0), {400, 300}); // far left: stops at the global start
    EXPECT_DOUBLE_EQ(space.xRange().location, 0.0);
}

TEST_F(PlotLayerTest, EachPlotKindPaintsWhereItsSceneSaysOnAClearBackground)
{
    host.resize(400, 300);
    auto *bars = host.graph().addPlot(std::make_unique<BarPlot>("bars"));
    bars->setBarWidth(1.0);
    bars->setFill(Fill::fromColor(QColor(0, 200, 0)));
    bars->setDataSource([] { return 1; }, table({2}, {80}));
    auto *line = host.graph().addPlot(std::make_unique<ScatterPlot>("line"));
    line->setDataLineStyle({3.0, QColor(0, 0, 255), {}});
    line->setAreaFill(Fill::fromColor(QColor(255, 0, 0)));
    line->setDataSource([] { return 2; }, table({5, 9}, {60, 60}));
    auto *pie = host.graph().addPlot(std::make_unique<PieChart>("pie"));
    pie->setPieRadius(30);
    // The anchor is a fraction of the area, y-up: 0.2 of 400 and of 300 puts the centre at (80,
    // 60), or (80, 240) in the view. That is inside the bar, so the pie, added last, has to paint
    // over it. The bar's own centre, at (80, 180), stays clear of the radius of 30.
    pie->setCenterAnchor({0.2, 0.2});
    pie->setFillSource([](int) { return Fill::fromColor(QColor(250, 200, 0)); });
    pie->setDataSource([] { return 1; }, [](int, int) -> std::optional<double> { return 1.0; });
    host.graph().reloadData();

    const QImage image = host.grab().toImage();
    // grab() includes the widget's own background, whose colour is not fixed here, so it is read
    // from the picture.
    const QColor background = pixel(image, QPointF(395, 5)); // nothing is drawn in that corner
    EXPECT_EQ(pixel(image, host.scene().barRects["bars"][0].center()), QColor(0, 200, 0));
    EXPECT_EQ(pixel(image, host.viewPointOfPlotPoint(7, 60)), QColor(0, 0, 255));
    EXPECT_EQ(pixel(image, host.viewPointOfPlotPoint(7, 30)), QColor(255, 0, 0)); // area under the line
    // This point is above the line at 60, so neither line nor area may reach it.
    EXPECT_EQ(pixel(image, host.viewPointOfPlotPoint(7, 80)), background);
    EXPECT_EQ(pixel(image, QPointF(80, 240)), QColor(250, 200, 0)); // pie centre, y-up 20 % of 300

    line->setHidden(true);
    const QImage hidden = host.grab().toImage();
    // Checked on the line itself; no reload comes between the setter and the picture, and the same
    // holds for the opacity below.
    EXPECT_EQ(pixel(hidden, host.viewPointOfPlotPoint(7, 60)), background);
    line->setHidden(false);
    line->setOpacity(0.0);
    EXPECT_EQ(pixel(host.grab().toImage(), host.viewPointOfPlotPoint(7, 60)), background);
}

TEST_F(PlotLayerTest, ManyNarrowTranslucentBarsBlendOnceEach)
{
    // At this scale a bar is 2 points wide, and the corner radius of 1.5 set below is more than
    // half of that.
    host.graph().plotSpace().setXRange({0.0, 200.0}); // 2 points per x unit
    auto *bars = host.graph().addPlot(std::make_unique<BarPlot>("bars"));
    bars->setBarWidth(1.0);
    bars->setBarCornerRadius(1.5);
    bars->setFill(Fill::fromColor(QColor(0, 0, 255, 128)));
    // An outline of alpha 0 must leave no trace, although its width is not zero.
    bars->setLineStyle({1.0, QColor(255, 0, 0, 0), {}});
    QList<double> xs, ys;
    for (int i = 0; i < 200; ++i) {
        // Centres at halves put the edges on whole units, so neighbours touch without overlapping
        // and no pixel belongs to two bars.
        xs << i + 0.5;
        ys << 50.0;
    }
    bars->setDataSource([] { return 200; }, table(xs, ys));
    host.graph().reloadData();
    const QImage image = renderedOverWhite();
    const QColor inside = image.pixelColor(host.viewPointOfPlotPoint(100.5, 25).toPoint());
    // Alpha 128 leaves 255 × 127 / 255 = 127 of the white's red. A second blend would bring it
    // down to about 63.
    EXPECT_NEAR(inside.red(), 127, 2); // half blue over white: blended once, not twice
    EXPECT_NEAR(inside.blue(), 255, 2);
    EXPECT_EQ(image.pixelColor(host.viewPointOfPlotPoint(100.5, 80).toPoint()), QColor(Qt::white));
}

TEST_F(PlotLayerTest, BarsOfTheirOwnStyleShowTheirOutlineBlendedOnceOverTheirFill)
{
    auto *bars = host.graph().addPlot(std::make_unique<BarPlot>("bars"));
    bars->setBarWidth(1.0);
    bars->setBarCornerRadius(2.0);
    bars->setFill(Fill::fromColor(QColor(0, 0, 255)));
    bars->setLineStyle({4.0, QColor(0, 0, 0), {}});
    // The first two bars have a translucent red outline of their own, the third a dashed one.
    bars->setFillSource([](int index) -> std::optional<Fill> {
        return index < 3 ? std::optional<Fill>(Fill::fromColor(QColor(0, 255, 0))) : std::nullopt;
    });
    bars->setLineSource([](int index) -> std::optional<LineStyle> {
        if (index < 2)
            return LineStyle{4.0, QColor(255, 0, 0, 128), {}};
        return index == 2 ? std::optional<LineStyle>(LineStyle{4.0, QColor(255, 0, 0), {8.0, 4.0}}) : std::nullopt;
    });
    bars->setDataSource([] { return 4; }, table({2, 4, 6, 8}, {80, 80, 80, 80}));
    host.graph().reloadData();
    const QImage image = renderedOverWhite();
    for (double x : {2.0, 4.0}) {
        SCOPED_TRACE(x);
        // The outline's middle, on the bar's left edge: half red over the green fill inside it.
        const QPointF edge = host.viewPointOfPlotPoint(x - 0.5, 40);
        // The edge of the bar at x = 2 is at 60 points and its outline covers 58 to 62. The pixel
        // read is the one just inside the edge, so it shows red at alpha 128 over green: 128 red
        // and 127 green. Blended twice, red would be near 191.
        const QColor outline = image.pixelColor(edge.toPoint());
        EXPECT_NEAR(outline.red(), 128, 3);
        EXPECT_NEAR(outline.green(), 127, 3);
        EXPECT_EQ(image.pixelColor(host.viewPointOfPlotPoint(x, 40).toPoint()), QColor(0, 255, 0));
    }
    EXPECT_EQ(image.pixelColor(host.viewPointOfPlotPoint(8, 40).toPoint()), QColor(0, 0, 255));
    // The dashed outline is drawn too, at its dashes.
    int red = 0;
    // The left edge of the third bar, which is centred at 6 and 1 wide. The whole column is
    // counted, so the check does not depend on where the dashes begin.
    const int column = host.viewPointOfPlotPoint(5.5, 0).toPoint().x();
    for (int y = 0; y < 300; ++y) {
        const QColor at = image.pixelColor(column, y);
        red += at.red() > 200 && at.green() < 60 && at.blue() < 60;
    }
    EXPECT_GT(red, 20);
}

TEST_F(PlotLayerTest, AxisLabelsAndTitleAreLaidOutBeforePainting)
{
    Graph &graph = host.graph();
    // Leaves 20 points above the plot area for the title and 20 below it for the x labels.
    graph.plotAreaFramePaddings = QMarginsF(0, 20, 0, 20);
    graph.setTitle("History");
    // A label consists of its text, its place on the axis in plot units, its offset from the axis
    // in points, and its alignment.
    graph.xAxis().axisLabels = {{"2023", 1.0, 5.0, Qt::AlignCenter}, {"Aug", 3.0, 5.0, Qt::AlignCenter}};
    graph.yAxis().pinnedLowerOffset = 50.0;
    graph.yAxis().axisLabels = {{"$50", 50.0, -31.0, Qt::AlignVCenter}};
    // The scene is read without painting anything, so text positions can be checked as plain
    // rectangles.
    const GraphScene scene = host.scene();
    EXPECT_EQ(scene.textsOf("x"), (QStringList{"2023", "Aug"}));
    EXPECT_EQ(scene.title, "History");
    EXPECT_LT(scene.titleRect.top(), scene.plotArea.top());
    // Asserted before the optional is dereferenced.
    ASSERT_TRUE(scene.yAxisLine);
    EXPECT_EQ(*scene.yAxisLine, 50.0);
    // Relies on the order of the scene's texts: the x labels come first and the single y label
    // last. The index 1 used further down rests on the same order.
    const QRectF yLabel = scene.texts.last().rect;
    // The axis is pinned 50 points from the left, and the offset of -31 carries the label to the
    // plot's side of it: 50 + 31 = 81.
    EXPECT_EQ(yLabel.left(), 81.0); // right of the pinned axis, into the plot
    EXPECT_NEAR(yLabel.center().y(), host.viewPointOfPlotPoint(0, 50).y(), 1e-9);
    EXPECT_GT(scene.texts[1].rect.top(), *scene.xAxisLine); // x labels hang below their axis
}

// Does not use the fixture, so it sets the animation switch itself before each part and leaves it
// off at the end.
TEST(PlotAnimationTest, SwitchedOffAnimationsEndAtOnce)
{
    PlotAnimation::setEnabled(false);
    QObject owner;
    QList<double> seen;
    PlotAnimation::animate(&owner, 0.0, 1.0, 1500, [&](double v) { seen << v; }, QEasingCurve::OutBounce, 200);
    // Neither the duration of 1500 nor the delay of 200 is waited for: the setter is called once,
    // inside animate(), with the end value.
    EXPECT_EQ(seen, QList<double>{1.0});
    PlotAnimation::setEnabled(true);
    PlotAnimation::animate(&owner, 0.0, 1.0, 20, [&](double v) { seen << v; });
    // One value from the first part and one from this call. The start value is delivered at once,
    // before the event loop has run.
    EXPECT_EQ(seen.size(), 2); // starts at the first value
    EXPECT_EQ(seen.last(), 0.0);
    // Waiting runs the event loop that the animation needs. The last value has to be exactly 1.0,
    // not just close to it; the long limit is there for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.last() == 1.0; }, 10000));
    PlotAnimation::setEnabled(false);
}
