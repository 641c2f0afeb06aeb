/*
 * Checks the popover that lists one category's monthly values beside a chart of the same months.
 * The tests build a popover on the fixture's store, hand it a category and the side it belongs to,
 * then read back the table cells, chart entries and zero-hiding checkbox. The table runs newest
 * first and the chart oldest first, so row 0 matches the last chart entry. Animation is switched
 * off before each test, and the one test that needs it turns it on itself. The last test loads
 * decades of months to see which rows get cell widgets.
 */
#include "RecordsFixture.h"
#include "TestSupport.h"

#include "plot/CategoryChartView.h"
#include "plot/PlotAnimation.h"
#include "records/CatLogCellView.h"
#include "records/NWCategoryLogsController.h"
#include "widgets/GenericTableRowDecorator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

namespace {

class NWCategoryLogsControllerTest : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        PlotAnimation::setEnabled(false);
        cash = addAsset("Cash");
        debt = addLiability("Cash"); // the same name on the other side
        addRecord(2024, 1, {makeLog(cash, 500)}, {makeLog(debt, 70)});
        // February holds a tiny amount rather than an exact 0, yet the hiding tests expect it to
        // go: three rows become two. So the filter must treat near-zero values as zero.
        addRecord(2024, 2, {makeLog(cash, 0.000001)}, {makeLog(debt, 80)});
        addRecord(2024, 3, {makeLog(cash, 1234)}, {makeLog(debt, 90)});
    }

    QLX_CategoryPtr cash, debt;
};

} // namespace

TEST_F(NWCategoryLogsControllerTest, ListsTheMonthsNewestFirstWithTheirValues)
{
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(cash, true);
    EXPECT_EQ(popover.categoryNameLbl()->text(), "Cash");
    ASSERT_EQ(popover.tableView()->count(), 3);
    EXPECT_EQ(popover.cellAt(0)->logDate()->text(), "March 2024");
    EXPECT_EQ(popover.cellAt(0)->logAmount()->text(), "$1,234");
    EXPECT_EQ(popover.chart()->entries().size(), 3);
    EXPECT_EQ(popover.chart()->entries().last().y, 1234.0); // the chart runs oldest first
    EXPECT_FALSE(popover.hideZeroValue()->isChecked()); // no preference yet
    popover.show();
    QCoreApplication::processEvents();
    popover.grab().save(testsupport::outputPath("category-history.png"));

    // Both categories are called Cash, so the name cannot tell them apart. The category and the
    // side flag must lead to the March liability of $90, not the asset's $1,234.
    NWCategoryLogsController liability(*m_store);
    liability.setCategory(debt, false);
    EXPECT_EQ(liability.cellAt(0)->logAmount()->text(), "$90");
}

TEST_F(NWCategoryLogsControllerTest, HidingZeroMonthsIsRememberedForTheNextPopover)
{
    {
        // The inner scope destroys this popover before the next one is built, so the choice can
        // reach the second only through the stored preference.
        NWCategoryLogsController popover(*m_store);
        popover.setCategory(cash, true);
        popover.hideZeroValue()->click();
        EXPECT_TRUE(popover.hideZeroValueCategoryLogHistory());
        EXPECT_EQ(popover.tableView()->count(), 2);
        EXPECT_EQ(popover.chart()->entries().size(), 2);
        // With February gone, January moves up from row 2 to row 1.
        EXPECT_EQ(popover.cellAt(1)->logDate()->text(), "January 2024");
    }
    EXPECT_EQ(m_preferences->boolValue("hideZeroValueCategoryLogHistory"), true);
    NWCategoryLogsController reopened(*m_store);
    EXPECT_TRUE(reopened.hideZeroValue()->isChecked());
    reopened.setCategory(cash, true);
    EXPECT_EQ(reopened.tableView()->count(), 2);
    reopened.hideZeroValue()->click(); // back at once
    EXPECT_EQ(reopened.tableView()->count(), 3);
    EXPECT_EQ(reopened.chart()->entries().size(), 3);
}

TEST_F(NWCategoryLogsControllerTest, NoCategoryOrNoLogsShowsEmptyTableAndChart)
{
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(nullptr, true);
    EXPECT_EQ(popover.tableView()->count(), 0);
    EXPECT_TRUE(popover.chart()->entries().isEmpty());
    const QLX_CategoryPtr fresh = addAsset("New");
    // Strips any asset log carrying the new category's ID from the records, so the category exists
    // but has no history. That is a different case from the null category above.
    for (const QLX_NWLogPtr &record : m_store->appData()->nwLogArray())
        record->assetLogs().removeIf([&](const QLX_CategoryLogPtr &l) { return l->categoryID() == fresh->ID(); });
    popover.setCategory(fresh, true);
    EXPECT_EQ(popover.tableView()->count(), 0);
    EXPECT_TRUE(popover.chart()->entries().isEmpty());
}

TEST_F(NWCategoryLogsControllerTest, ALogWithoutADateIsSkipped)
{
    // Month 14 is no calendar month, so this log has no valid date. The other two months must
    // still be listed and charted.
    m_store->appData()->nwLogArray().first()->editAssetLog(0, [](QLX_CategoryLog &log) { log.setMonth(14); });
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(cash, true);
    EXPECT_EQ(popover.tableView()->count(), 2);
    EXPECT_EQ(popover.chart()->entries().size(), 2);
}

TEST_F(NWCategoryLogsControllerTest, RowsLightUpUnderThePointerAndNoneLooksChosenAtFirst)
{
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(cash, true);
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    QListWidget *table = popover.tableView();
    // It opens with the focus on Close, not on the list, which would make its first row
    // current and draw it so.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(popover.closeButton()));
    EXPECT_FALSE(table->currentIndex().isValid());
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    // Item rectangles are in viewport coordinates, which is why the images are grabbed from the
    // viewport and the mouse events sent to it.
    const auto rowRect = [&](int row) { return table->visualItemRect(table->item(row)); };
    // Every row drawn alike: the first no different from the second, beside the text.
    const QImage before = table->viewport()->grab().toImage();
    const int x = table->viewport()->width() / 2;
    EXPECT_EQ(before.pixel(x, rowRect(0).top() + 2), before.pixel(x, rowRect(1).top() + 2));

    GenericTableRowDecorator *rows = GenericTableRowDecorator::forView(table);
    ASSERT_NE(rows, nullptr);
    // The cells let the pointer through to their row.
    QTest::mouseMove(table->viewport(), rowRect(1).center());
    // The hover reaches the decorator through the event loop, so it is polled for rather than
    // checked straight after the move.
    EXPECT_TRUE(testsupport::waitUntil([&] { return rows->hoveredRow() == 1; }, 10000));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_TRUE(table->item(2)->isSelected());
    const QImage after = table->viewport()->grab().toImage();
    EXPECT_NE(after.pixel(x, rowRect(2).top() + 2), after.pixel(x, rowRect(0).top() + 2)) << "the chosen row's box";
}

TEST_F(NWCategoryLogsControllerTest, TheChartGrowsWithTheInOutBounceOverFourTenthsOfASecond)
{
    // Must come before the category is set, because the animation looked for below is the one that
    // loading the entries starts.
    PlotAnimation::setEnabled(true);
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(cash, true);
    const QList<QVariantAnimation *> animations = popover.chart()->findChildren<QVariantAnimation *>();
    ASSERT_EQ(animations.size(), 1);
    EXPECT_EQ(animations.first()->easingCurve().type(), QEasingCurve::InOutBounce);
    EXPECT_EQ(animations.first()->duration(), 400);
    PlotAnimation::setEnabled(false);
}

// Thirty years of months: the rows in sight get their cells as the popover opens, the others
// as they scroll into sight, each with its month and value.
TEST_F(NWCategoryLogsControllerTest, ALongHistoryMakesTheCellsOfTheRowsInSightOnly)
{
    // Adds 30 × 12 = 360 months to the fixture's three, 363 rows in all. Each June is negative, so
    // the parenthesised format is covered too.
    for (int year = 1990; year < 2020; ++year)
        for (int month = 1; month <= 12; ++month)
            addRecord(year, month, {makeLog(cash, month == 6 ? -(100.0 * year) : 100.0 * year + month)},
                      {makeLog(debt, 70)});
    NWCategoryLogsController popover(*m_store);
    QListWidget *list = popover.tableView();
    // Lists the rows that own a cell widget, in sight or not; itemWidget gives null for a row
    // whose cell has not been made.
    const auto made = [list] {
        QList<int> rows;
        for (int row = 0; row < list->count(); ++row)
            if (list->itemWidget(list->item(row)))
                rows << row;
        return rows;
    };
    const auto rowsInSight = [list] {
        QList<int> rows;
        for (int row = 0; row < list->count(); ++row)
            if (list->visualItemRect(list->item(row)).intersects(list->viewport()->rect()))
                rows << row;
        return rows;
    };
    // Month and value of a row below the three of 2024, newest first.
    const auto expected = [](int row) {
        // Row 3 gives December 2019, "$201,912". Row 9 gives (9 - 3) % 12 = 6, so June 2019,
        // "($201,900)". Row 362 gives 359 / 12 = 29 and 359 % 12 = 11, so January 1990. Rows 0 to
        // 2 are outside its range.
        const int year = 2019 - (row - 3) / 12;
        const int month = 12 - (row - 3) % 12;
        return std::pair{QLocale().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy")),
                         month == 6 ? QStringLiteral("($%L1)").arg(100 * year)
                                    : QStringLiteral("$%L1").arg(100 * year + month)};
    };
    // True only when the row has a cell that is visible, lies exactly over its item and carries
    // the right texts. A row without a cell gives false, so this can be polled while cells are
    // still being made.
    const auto shows = [&](int row) {
        auto *cell = qobject_cast<CatLogCellView *>(list->itemWidget(list->item(row)));
        return cell && cell->isVisible() && cell->geometry() == list->visualItemRect(list->item(row)) &&
               std::pair{cell->logDate()->text(), cell->logAmount()->text()} == expected(row);
    };

    popover.setCategory(cash, true);
    popover.show();
    // Row 3 is the first row that expected() can describe.
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->isVisible() && shows(3); }));
    ASSERT_EQ(list->count(), 363);
    const QList<int> inSight = rowsInSight();
    ASSERT_GT(inSight.size(), 8);
    EXPECT_EQ(made(), inSight);

    // Scrolled to the end, the last rows show theirs.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shows(362); }));
    for (int row : rowsInSight())
        EXPECT_TRUE(shows(row)) << row;
    // Jumping to the end may add about one more screenful to the first. Making cells for the rows
    // passed over would break this bound.
    EXPECT_LT(made().size(), 3 * inSight.size());
    EXPECT_EQ(expected(362).first, QLocale().toString(QDate(1990, 1, 1), QStringLiteral("MMMM yyyy")));

    // Loaded again by the switch, the rows in sight are all that are made.
    popover.hideZeroValue()->click();
    // Hiding zeros drops only February 2024, at row 1, leaving 362. Every later row moves up by
    // one, so row 300 now shows what expected() computes for 301.
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->count() == 362 && !made().isEmpty(); }));
    EXPECT_EQ(made(), rowsInSight());
    // A row asked for out of sight has its cell made then.
    EXPECT_EQ(popover.cellAt(300)->logAmount()->text(), expected(301).second);
}
