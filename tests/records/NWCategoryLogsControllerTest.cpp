#include "RecordsFixture.h"
#include "TestSupport.h"

#include "plot/CategoryChartView.h"
#include "plot/PlotAnimation.h"
#include "records/CatLogCellView.h"
#include "records/NWCategoryLogsController.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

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

    NWCategoryLogsController liability(*m_store);
    liability.setCategory(debt, false);
    EXPECT_EQ(liability.cellAt(0)->logAmount()->text(), "$90");
}

TEST_F(NWCategoryLogsControllerTest, HidingZeroMonthsIsRememberedForTheNextPopover)
{
    {
        NWCategoryLogsController popover(*m_store);
        popover.setCategory(cash, true);
        popover.hideZeroValue()->click();
        EXPECT_TRUE(popover.hideZeroValueCategoryLogHistory());
        EXPECT_EQ(popover.tableView()->count(), 2);
        EXPECT_EQ(popover.chart()->entries().size(), 2);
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
    for (const QLX_NWLogPtr &record : m_store->appData()->nwLogArray())
        record->assetLogs().removeIf([&](const QLX_CategoryLogPtr &l) { return l->categoryID() == fresh->ID(); });
    popover.setCategory(fresh, true);
    EXPECT_EQ(popover.tableView()->count(), 0);
    EXPECT_TRUE(popover.chart()->entries().isEmpty());
}

TEST_F(NWCategoryLogsControllerTest, ALogWithoutADateIsSkipped)
{
    m_store->appData()->nwLogArray().first()->assetLogs().first()->setMonth(14);
    NWCategoryLogsController popover(*m_store);
    popover.setCategory(cash, true);
    EXPECT_EQ(popover.tableView()->count(), 2);
    EXPECT_EQ(popover.chart()->entries().size(), 2);
}
