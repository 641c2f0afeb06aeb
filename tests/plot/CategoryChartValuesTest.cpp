/*
 * Checks how a list of year, month and value logs becomes the entries and look of a category
 * chart. Each test fills its own view through the same setup call and then reads the view back:
 * its entries, its settings or its answer to a click. The clock is passed in, so expected x
 * positions can be worked out exactly, and animations are off unless a test turns them on.
 */
#include "platform/Clock.h"
#include "plot/CategoryChartValues.h"
#include "plot/CategoryChartView.h"
#include "plot/PlotAnimation.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes optionals so that a test can leave out one field and build an incomplete log.
QLX_CategoryLogPtr log(std::optional<double> year, std::optional<double> month, std::optional<double> value)
{
    auto l = std::make_shared<QLX_CategoryLog>();
    l->setYear(year);
    l->setMonth(month);
    l->setValue(value);
    return l;
}

class CategoryChartValuesTest : public ::testing::Test {
protected:
    // The switch is static and so shared by all tests; setting it before each one keeps them
    // independent of their order.
    void SetUp() override { PlotAnimation::setEnabled(false); }
    platform::FixedClock morning{QDateTime(QDate(2026, 3, 15), QTime(9, 0))};
    platform::FixedClock evening{QDateTime(QDate(2026, 3, 15), QTime(21, 30))};
    const QColor blue{15, 109, 231};
};

} // namespace

TEST_F(CategoryChartValuesTest, NewestFirstLogsAreDrawnOldestFirstOnDayOneOfTheirMonth)
{
    CategoryChartView view;
    const QList<QLX_CategoryLogPtr> logs{log(2024, 3, 300), log(2024, 2, 200), log(2024, 1, 100)};
    CategoryChartValues::setupChart(logs, &view, blue, morning);
    const QList<CategoryChartView::Entry> &e = view.entries();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].log, logs[2]);
    EXPECT_EQ(e[2].y, 300.0);
    // x holds seconds since the epoch: day one of the log's month, at the clock's time of day.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(e[0].x)), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(e[1].x)), QDateTime(QDate(2024, 2, 1), QTime(9, 0)));

    CategoryChartView later;
    CategoryChartValues::setupChart(logs, &later, blue, evening);
    // From 9:00 to 21:30 is 12.5 hours, so the entry moves by 45000 seconds while the spacing
    // between months stays the same.
    EXPECT_EQ(later.entries()[0].x - e[0].x, 12.5 * 3600);
    EXPECT_EQ(later.entries()[1].x - later.entries()[0].x, e[1].x - e[0].x);
}

TEST_F(CategoryChartValuesTest, TheLookIsSetEvenWithoutEntriesAndBadLogsAreSkipped)
{
    CategoryChartView view;
    CategoryChartValues::setupChart({}, &view, blue, morning);
    EXPECT_TRUE(view.entries().isEmpty());
    const CategoryChartView::Settings &s = view.settings();
    EXPECT_FALSE(s.legendEnabled);
    EXPECT_FALSE(s.xLabelsEnabled);
    EXPECT_FALSE(s.rightAxisEnabled);
    EXPECT_EQ(s.xGranularity, 2592000.0);
    EXPECT_TRUE(s.drawFilledEnabled);
    EXPECT_EQ(s.circleRadius, 0.0);
    EXPECT_EQ(s.lineWidth, 2.0);
    EXPECT_EQ(s.lineColor, blue);
    EXPECT_EQ(s.gradientBegin.rgb(), blue.rgb());
    // The rgb() comparison ignores alpha, so it is checked here. The tolerance is tight: 0.3
    // rounded to 8 bits would be 77/255, about 0.302, and fail.
    EXPECT_NEAR(s.gradientBegin.alphaF(), 0.3, 1e-3);
    EXPECT_EQ(s.gridBackgroundColor, QColor(Qt::white));
    // The colour is kept but not drawn: the chart shows what is behind it, so a dark
    // window gets no white box.
    EXPECT_FALSE(s.drawGridBackgroundEnabled);
    EXPECT_TRUE(view.graph().plotAreaFill.isNone());

    // Month 13, a missing year and a missing value each drop their log, which leaves April alone.
    CategoryChartValues::setupChart({log(2024, 13, 5), log(std::nullopt, 2, 5), log(2024, 2, std::nullopt),
                                     log(2024, 4, 7)},
                                    &view, blue, morning);
    ASSERT_EQ(view.entries().size(), 1); // a single point, no line to draw
    EXPECT_EQ(view.entries()[0].y, 7.0);
    view.resize(300, 120);
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(CategoryChartValuesTest, AClickReportsTheEntryWithItsPositionAndTheYAxisGrows)
{
    CategoryChartView view;
    view.resize(300, 120);
    CategoryChartValues::setupChart({log(2024, 3, 300), log(2024, 2, 200), log(2024, 1, 100)}, &view, blue, morning);
    view.show();
    QList<std::pair<double, QPointF>> clicks;
    view.setValueSelected([&](const CategoryChartView::Entry &e, const QPointF &at) {
        clicks.append({*e.log->value(), at});
    });
    const QPointF middle = view.viewPointOfEntry(1);
    // The click lands 3 pixels off in both directions, yet the callback must get the entry's own
    // point, not the cursor's.
    QTest::mouseClick(&view, Qt::LeftButton, {}, (middle + QPointF(3, 3)).toPoint());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].first, 200.0);
    EXPECT_EQ(clicks[0].second, middle);

    PlotAnimation::setEnabled(true);
    view.animateY(40, QEasingCurve::InOutBounce);
    EXPECT_EQ(view.phaseY(), 0.0);
    // The phase advances only while events are processed, which qWaitFor does until it reaches
    // exactly 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.phaseY() == 1.0; }, 10000));
    // The checks since enabling are EXPECTs, which carry on after a failure, so this reset is
    // still reached.
    PlotAnimation::setEnabled(false);
}
