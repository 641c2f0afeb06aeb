// The detail pane beside a category list: its rows, their change texts and the record
// editor opened from it.
#include "CategoriesFixture.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryLogListModel.h"
#include "categories/CategoryLogRows.h"
#include "categories/CategoryViewController.h"
#include "platform/NotificationCenter.h"
#include "plot/CategoryChartView.h"
#include "plot/PlotAnimation.h"
#include "records/NWCategoryLogsController.h"
#include "widgets/ColorHex.h"
#include "widgets/ElidedLabel.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QTest>

using CategoryPane = CategoriesFixture;

// Rows run from newest to oldest, and a change is measured against the next row shown, not the
// previous calendar month. With February's zero hidden, March compares with January: 100 - 80 is
// 20, or 25% of 80. With it shown, February reads -80 and -100%, while March has no text because
// its older value is zero.
TEST_F(CategoryPane, ZeroMonthsHiddenAndChangesAgainstTheNextOlderRow)
{
    const auto savings = addAsset("Savings");
    addRecord(2026, 1, {makeLog(savings, 80)});
    addRecord(2026, 2, {makeLog(savings, 0)});
    addRecord(2026, 3, {makeLog(savings, 100)});
    // Set before the screen is made, so the model is expected to start with the zero month left
    // out.
    preferences().setValue("hideAZeroValueCategoryLogHistory", true);

    CategoryViewController screen(true);
    screen.tableViewA()->selectionModel()->select(screen.listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    CategoryLogListModel *model = screen.detailPane()->logModel();
    // An assertion rather than an expectation, because the next line reads both rows.
    ASSERT_EQ(model->rowCount(), 2);
    const CategoryLogRow rows[] = {model->row(0), model->row(1)};
    EXPECT_EQ(rows[0].monthText, "MAR");
    EXPECT_EQ(rows[0].yearText, "2026");
    EXPECT_EQ(rows[0].amountText, "$100");
    EXPECT_EQ(rows[0].changeText, "+$20  (+25.0%)");
    EXPECT_EQ(rows[1].changeText, "") << "the oldest row has nothing to compare with";

    // The check box has to write the preference and refill the same model at once; nothing is
    // waited for before the rows are read again.
    screen.detailPane()->hideZeroValue()->setChecked(false);
    EXPECT_EQ(preferences().boolValue("hideAZeroValueCategoryLogHistory"), false);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->row(1).changeText, "-$80  (-100.0%)");
    EXPECT_EQ(model->row(0).changeText, "") << "no ratio over a zero month";
}

// From -200 to -100 the value rises by 100, and over the size 200 that is +50%. Dividing by -200
// itself would turn the sign round and call a shrinking debt a loss. The last case, 5 after 0.01,
// would be +49900% and must give no text.
TEST(CategoryLogRows, TheRatioIsTakenOverTheSizeOfTheOlderValue)
{
    // This test has no fixture to set the locale, and the texts depend on it for their number
    // format.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        double value, older;
        const char *percent;
    } cases[] = {{-100, -200, "(+50.0%)"}, {-300, -200, "(-50.0%)"}, {120, 100, "(+20.0%)"}, {5, 0.01, nullptr}};
    for (const Case &c : cases) {
        const auto text = CategoryLogRows::changeText(c.value, c.older);
        // A null percent marks a case that must give no text; the continue keeps it away from the
        // dereference below.
        if (!c.percent) {
            EXPECT_FALSE(text) << c.older;
            continue;
        }
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->endsWith(QString::fromUtf8(c.percent))) << text->toStdString();
    }
    EXPECT_TRUE(CategoryLogRows::changeText(-100, -200)->startsWith("+"));
}

// February's log carries 200 euros at a rate of 1.1, which makes its value 220; January's has just
// the value 110. Although January is handed in first, the result starts with the newest month, so
// rows[0] is February. January's row shows no foreign amount even though the category is a foreign
// one.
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

// Two asset screens receive the same notification, but one is never shown. The screen in the shown
// window must open the editor and the other must not, and a second identical request works as a
// toggle. The selected category has to survive the opening.
TEST_F(CategoryPane, ShowDetailsOpensTheRecordEditorOnTheScreenOnViewOnlyAndASecondOneClosesIt)
{
    const auto savings = addAsset("Savings");
    addRecord(2026, 2, {makeLog(savings, 80)});
    QWidget window;
    window.resize(1100, 700);
    // The window owns this screen as its parent and deletes it, while the second screen lives on
    // the stack without a window.
    auto *onView = new CategoryViewController(true, &window);
    onView->resize(1100, 700);
    CategoryViewController hidden(true);
    window.show();
    onView->tableViewA()->selectionModel()->select(onView->listModel()->index(0), QItemSelectionModel::ClearAndSelect);

    const QVariant info = QVariant::fromValue(NWDetailRecordInfo{2026, 2});
    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", info);
    // The popover does not exist until it is opened, so each look checks the pointer before asking
    // whether it is shown.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return onView->detailPane()->EditNWRecordPopover() && onView->detailPane()->EditNWRecordPopover()->shown();
    }));
    EXPECT_EQ(hidden.detailPane()->EditNWRecordPopover(), nullptr);
    EXPECT_EQ(onView->oldSelectedCategory(), savings);

    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", info);
    // Closing is complete when the pane has dropped its pointer, which may take a few turns of the
    // event loop.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !onView->detailPane()->EditNWRecordPopover(); }));
}

namespace {

// A category screen in a shown window, as the shell shows it.
struct ShownScreen {
    // Construction leaves the screen visible at a fixed size, so chart points can be clicked at
    // real coordinates. The screen is a child of the window and goes with it; the raw pointer must
    // not be deleted or used after the struct is gone.
    explicit ShownScreen(bool isAsset)
    {
        window.resize(1100, 700);
        screen = new CategoryViewController(isAsset, &window);
        screen->resize(1100, 700);
        window.show();
    }
    // Goes through the selection model as a click on the list would, and replaces an earlier
    // selection.
    void select(int row)
    {
        screen->tableViewA()->selectionModel()->select(screen->listModel()->index(row),
                                                       QItemSelectionModel::ClearAndSelect);
    }
    QWidget window;
    CategoryViewController *screen = nullptr;
};

// Waits until the pane's value popover is shown and its content is visible, then returns that
// content. The pointer is worked out afresh at each look, so a popover that has closed meanwhile
// leaves nothing stale. Callers must check for null, which is the result when no popover opens or
// it holds another kind of view.
NSPLotPointAnnotationController *shownValue(CategoryDetailPane *pane)
{
    NSPLotPointAnnotationController *content = nullptr;
    testsupport::waitUntil([&] {
        PopoverController *popover = pane->pointAnnotationPopover();
        content = popover && popover->shown()
                      ? qobject_cast<NSPLotPointAnnotationController *>(popover->contentView())
                      : nullptr;
        return content && content->isVisible();
    });
    return content;
}

} // namespace

// The chart takes the same months as the rows but in the opposite order, so entry 0 is January's
// 80 and entry 2 is March. The popover writes the amount with cents and the month with its year,
// unlike the rows.
TEST_F(CategoryPane, ChartDrawsTheHistoryOldestFirstAndAClickedPointShowsItsValue)
{
    // The click below goes to a computed point, so the chart should not still be moving towards
    // it.
    PlotAnimation::setEnabled(false);
    const auto savings = addAsset("Savings");
    addRecord(2026, 1, {makeLog(savings, 80)});
    addRecord(2026, 2, {makeLog(savings, 0)});
    addRecord(2026, 3, {makeLog(savings, 1234)});
    ShownScreen shown(true);
    shown.select(0);
    CategoryDetailPane *pane = shown.screen->detailPane();
    CategoryChartView *chart = pane->chart();
    // The zero month counts as an entry here, because its hiding has not been switched on yet.
    ASSERT_EQ(chart->entries().size(), 3);
    EXPECT_EQ(chart->entries()[0].y, 80.0);
    EXPECT_EQ(chart->entries()[2].log->month(), 3);

    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->viewPointOfEntry(2).toPoint());
    NSPLotPointAnnotationController *value = shownValue(pane);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->amountCtl()->text(), "$1,234.00");
    EXPECT_EQ(value->monthCtl()->text(), "Mar 2026");
    EXPECT_EQ(value->amountCtl()->palette().color(QPalette::WindowText), ColorHex::colorFromHex("89BB43FF"));
    ASSERT_NE(value->infoABoutButton(), nullptr);

    // Hiding the zero month redraws the chart; the popover of the old drawing goes.
    pane->hideZeroValue()->setChecked(true);
    // The chart has its two entries at once, but the popover needs the event loop to close, so its
    // end is waited for.
    EXPECT_EQ(chart->entries().size(), 2);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !pane->pointAnnotationPopover(); }));
}

// Covers the way from a chart point to the record editor on the liabilities side, where amounts
// have a colour of their own. The value popover must be gone by the time the editor is shown, and
// the loan must still be the selected category afterwards.
TEST_F(CategoryPane, ThePointsInfoButtonOpensTheRecordEditorOfItsMonth)
{
    PlotAnimation::setEnabled(false);
    const auto loan = addLiability("Loan");
    addRecord(2026, 1, {}, {makeLog(loan, 500)});
    addRecord(2026, 2, {}, {makeLog(loan, 400)});
    ShownScreen shown(false);
    shown.select(0);
    CategoryDetailPane *pane = shown.screen->detailPane();
    // Entry 0 is the oldest month, January with 500.
    QTest::mouseClick(pane->chart(), Qt::LeftButton, {}, pane->chart()->viewPointOfEntry(0).toPoint());
    NSPLotPointAnnotationController *value = shownValue(pane);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->amountCtl()->palette().color(QPalette::WindowText), ColorHex::colorFromHex("FF8A85FF"));
    ASSERT_NE(value->infoABoutButton(), nullptr);

    value->infoABoutButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return pane->EditNWRecordPopover() && pane->EditNWRecordPopover()->shown(); }));
    EXPECT_EQ(pane->pointAnnotationPopover(), nullptr);
    EXPECT_EQ(shown.screen->oldSelectedCategory(), loan);
}

// Both sides have a category called "Cash", so the name alone cannot show which history opened.
// The values can: the liability has 7 and 9, the asset 100 and 200. On a liabilities screen row 0
// must mean the liability, despite the method's name.
TEST_F(CategoryPane, ShowHistoryOpensTheHistoryOfTheRowsSideAndASecondRequestClosesIt)
{
    PlotAnimation::setEnabled(false);
    const auto cash = addAsset("Cash");
    const auto owed = addLiability("Cash");
    addRecord(2026, 1, {makeLog(cash, 100)}, {makeLog(owed, 7)});
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(owed, 9)});
    ShownScreen shown(false);
    shown.screen->showAssetLogs(0);
    // Nothing was selected beforehand; asking for the history selects the row's category.
    EXPECT_EQ(shown.screen->selectedCategory(), owed);
    NWCategoryLogsController *history = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        PopoverController *popover = shown.screen->categoryLogPopover();
        // The cast gives null for any other content, so the wait ends only on a shown popover that
        // really holds the history.
        history = popover && popover->shown() ? qobject_cast<NWCategoryLogsController *>(popover->contentView()) : nullptr;
        return history != nullptr;
    }));
    EXPECT_EQ(history->categoryNameLbl()->text(), "Cash");
    ASSERT_EQ(history->sortedCategoryLogs().size(), 2);
    EXPECT_EQ(history->sortedCategoryLogs().first()->value(), 9.0) << "the liability's history, newest first";
    EXPECT_EQ(history->chart()->entries().size(), 2);

    shown.screen->showAssetLogs(0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shown.screen->categoryLogPopover(); }));
    // The list has one row, so index 5 must be ignored without opening a popover.
    shown.screen->showAssetLogs(5); // no such row
    EXPECT_EQ(shown.screen->categoryLogPopover(), nullptr);
}

// Each width is tried with a long and a short name, and the test measures for itself whether the
// name fits. A name that fits must be shown whole and without a tool tip; one that does not must
// end in an ellipsis and keep the full name in the tool tip.
TEST_F(CategoryPane, ALongNameInTheHeadingEndsInAnEllipsisBeforeTheSwitch)
{
    const QString longName = QStringLiteral("Retirement savings account at First Hometown Mutual Bank, IRA");
    const auto savings = addAsset(longName);
    const auto cash = addAsset("Cash");
    addRecord(2026, 3, {makeLog(savings, 100), makeLog(cash, 5)});
    // Counts the shortened headings over all runs. Without the check at the end, the test would
    // pass even if the long name fitted everywhere and no ellipsis was ever looked at.
    int shortened = 0;
    for (const int width : {980, 1280}) {
        CategoryViewController screen(true);
        screen.resize(width, 620);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        for (const auto &[row, name] : {std::pair{0, longName}, std::pair{1, QStringLiteral("Cash")}}) {
            screen.tableViewA()->selectionModel()->select(screen.listModel()->index(row),
                                                          QItemSelectionModel::ClearAndSelect);
            // Lets the layout settle after the selection changed the heading, since the geometry
            // is read next.
            QCoreApplication::processEvents();
            ElidedLabel *heading = screen.detailPane()->heading();
            QCheckBox *hideZero = screen.detailPane()->findChild<QCheckBox *>();
            ASSERT_NE(hideZero, nullptr);
            // Side by side, never over each other.
            EXPECT_LE(heading->geometry().right(), hideZero->geometry().left()) << width;
            EXPECT_EQ(heading->text(), name);
            // The contents rectangle is what the text can really use; margins of the label are
            // left out of it.
            const bool fits = heading->fontMetrics().horizontalAdvance(name) <= heading->contentsRect().width();
            shortened += !fits;
            if (!fits) {
                EXPECT_TRUE(heading->shownText().endsWith(QChar(0x2026))) << heading->shownText().toStdString();
                // With the ellipsis taken off, what remains must be an unbroken beginning of the
                // name.
                EXPECT_TRUE(longName.startsWith(heading->shownText().chopped(1))) << heading->shownText().toStdString();
                EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->shownText()), heading->contentsRect().width());
                EXPECT_EQ(heading->toolTip(), longName);
            } else {
                EXPECT_EQ(heading->shownText(), name);
                EXPECT_TRUE(heading->toolTip().isEmpty());
            }
        }
    }
    EXPECT_GE(shortened, 1) << "at the smallest window the long name does not fit";
}
