// The detail pane beside a category list: its rows, their change texts and the record
// editor opened from it.
#include "CategoriesFixture.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryLogListModel.h"
#include "categories/CategoryLogRows.h"
#include "categories/CategoryViewController.h"
#include "platform/NotificationCenter.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QListView>

using CategoryPane = CategoriesFixture;

TEST_F(CategoryPane, ZeroMonthsHiddenAndChangesAgainstTheNextOlderRow)
{
    const auto savings = addAsset("Savings");
    addRecord(2026, 1, {makeLog(savings, 80)});
    addRecord(2026, 2, {makeLog(savings, 0)});
    addRecord(2026, 3, {makeLog(savings, 100)});
    preferences().setValue("hideAZeroValueCategoryLogHistory", true);

    CategoryViewController screen(true);
    screen.tableViewA()->selectionModel()->select(screen.listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    CategoryLogListModel *model = screen.detailPane()->logModel();
    ASSERT_EQ(model->rowCount(), 2);
    const CategoryLogRow rows[] = {model->row(0), model->row(1)};
    EXPECT_EQ(rows[0].monthText, "MAR");
    EXPECT_EQ(rows[0].yearText, "2026");
    EXPECT_EQ(rows[0].amountText, "$100");
    EXPECT_EQ(rows[0].changeText, "+$20  (25.0%)");
    EXPECT_EQ(rows[1].changeText, "") << "the oldest row has nothing to compare with";

    screen.detailPane()->hideZeroValue()->setChecked(false);
    EXPECT_EQ(preferences().boolValue("hideAZeroValueCategoryLogHistory"), false);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->row(1).changeText, "($80)  (-100.0%)");
    EXPECT_EQ(model->row(0).changeText, "") << "no ratio over a zero month";
}

TEST(CategoryLogRows, TheRatioIsTakenOverTheSizeOfTheOlderValue)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        double value, older;
        const char *percent;
    } cases[] = {{-100, -200, "(50.0%)"}, {-300, -200, "(-50.0%)"}, {120, 100, "(20.0%)"}, {5, 0.01, nullptr}};
    for (const Case &c : cases) {
        const auto text = CategoryLogRows::changeText(c.value, c.older);
        if (!c.percent) {
            EXPECT_FALSE(text) << c.older;
            continue;
        }
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->endsWith(QString::fromUtf8(c.percent))) << text->toStdString();
    }
    EXPECT_TRUE(CategoryLogRows::changeText(-100, -200)->startsWith("+"));
}

TEST_F(CategoryPane, ForeignRowsShowTheirAmountOnlyWhereALogHasOne)
{
    const auto euros = addAsset("Euros");
    euros->setIsForeignCurrency(true);
    euros->setCurrency("EUR");
    addRecord(2026, 1, {makeLog(euros, 110)});
    addRecord(2026, 2, {makeLog(euros, 220, 200.0, 1.1)});
    const QList<CategoryLogRow> rows = CategoryLogRows::build(
        {logOf(store().appData()->nwLogArray().at(0)->assetLogs(), euros),
         logOf(store().appData()->nwLogArray().at(1)->assetLogs(), euros)},
        euros);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].showForeign);
    EXPECT_TRUE(rows[0].foreignText.contains("200")) << rows[0].foreignText.toStdString();
    EXPECT_EQ(rows[0].flagCurrency, "EUR");
    EXPECT_FALSE(rows[1].showForeign);
}

TEST_F(CategoryPane, ShowDetailsOpensTheRecordEditorOnTheScreenOnViewOnlyAndASecondOneClosesIt)
{
    const auto savings = addAsset("Savings");
    addRecord(2026, 2, {makeLog(savings, 80)});
    QWidget window;
    window.resize(1100, 700);
    auto *onView = new CategoryViewController(true, &window);
    onView->resize(1100, 700);
    CategoryViewController hidden(true);
    window.show();
    onView->tableViewA()->selectionModel()->select(onView->listModel()->index(0), QItemSelectionModel::ClearAndSelect);

    const QVariant info = QVariant::fromValue(NWDetailRecordInfo{2026, 2});
    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", info);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return onView->detailPane()->EditNWRecordPopover() && onView->detailPane()->EditNWRecordPopover()->shown();
    }));
    EXPECT_EQ(hidden.detailPane()->EditNWRecordPopover(), nullptr);
    EXPECT_EQ(onView->oldSelectedCategory(), savings);

    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", info);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !onView->detailPane()->EditNWRecordPopover(); }));
}
