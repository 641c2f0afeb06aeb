// The category, tags and types screens, the line chart page and their popovers on the real
// screen, over a fourteen-record file whose categories carry tags and types: each screen
// shows what it renders, and each popover shows inside the window what it renders.
#include "PopoverOnScreen.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryRoles.h"
#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "categories/NWCategoryCellView.h"
#include "categories/MasterDetailViewController.h"
#include "categories/CategoryExListModel.h"
#include "charts/line/LineChartModel.h"
#include "charts/line/LineChartViewController.h"
#include "plot/CategoryChartView.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "records/NWCategoryLogsController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/TokenAttachmentCell.h"
#include "widgets/TokenField.h"
#include "widgets/TokenFieldArea.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>

namespace {

// Each test starts the application over the tagged fixture, fetches a page through the typed
// helpers of the test class, brings it into a state by clicks or direct calls, and hands a widget
// or the open popover to a comparison of screen and rendering. The popovers are toggles: the
// control that opened one is used again to close it, and the test waits until it has gone before
// opening the next, so that a comparison cannot meet the previous one. Checks that a list or chart
// has content come before a comparison, since an empty page would match its own rendering too.
const QString Fixture = QStringLiteral("fourteen-records-tagged.json");

class CategoryScreensOnScreen : public PopoverOnScreen {
protected:
    void SetUp() override
    {
        PopoverOnScreen::SetUp();
        // The charts grow into place over seconds; the comparison wants them still.
        PlotAnimation::setEnabled(false);
    }

    // Returns the page as a plain widget; the helpers below cast it. A page of another class comes
    // back from them as null, which is why the tests assert on the result before using it.
    QWidget *screen(SidebarItem item) { return showScreen(item); }

    // Assets and liabilities are two pages of one class, so the flag only picks the sidebar item.
    // Calling this also switches the window to that page.
    CategoryViewController *categories(bool assets)
    {
        return qobject_cast<CategoryViewController *>(
            screen(assets ? SidebarItem::AssetCategories : SidebarItem::LiabilityCategories));
    }

    MasterDetailViewController *masterDetail(SidebarItem item)
    {
        return qobject_cast<MasterDetailViewController *>(screen(item));
    }

    LineChartViewController *lineChart()
    {
        return qobject_cast<LineChartViewController *>(screen(SidebarItem::LineChart));
    }

    // Clicks the middle of a row as a person would. visualRect is in viewport coordinates, so the
    // click goes to the viewport and not to the view around it. The row has to exist and be
    // scrolled into sight, or the point misses it. Events are processed before returning, so that
    // work the click has queued is handled before the caller reads the result.
    static void clickRow(QListView *view, int row)
    {
        const QModelIndex index = view->model()->index(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CategoryScreensOnScreen, EveryScreenShowsWhatItRenders)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    for (const bool assets : {true, false}) {
        CategoryViewController *list = categories(assets);
        ASSERT_NE(list, nullptr);
        clickRow(list->tableViewA(), 0);
        // The choice of a row has to reach the detail pane first; without entries the comparison
        // would pass on a blank chart.
        ASSERT_FALSE(list->detailPane()->chart()->entries().isEmpty());
        expectWidgetOnScreenAsRendered(list, assets ? "asset-screen" : "liability-screen");
    }
    for (const SidebarItem item : {SidebarItem::CategoryTags, SidebarItem::CategoryTypes}) {
        MasterDetailViewController *md = masterDetail(item);
        ASSERT_NE(md, nullptr);
        clickRow(md->tableViewTag(), 0);
        // Shows that the chosen tag or type has filled the detail side, so that the picture
        // compared includes asset rows.
        ASSERT_GT(md->assetModel()->rowCount(), 0);
        expectWidgetOnScreenAsRendered(md, item == SidebarItem::CategoryTags ? "tags-screen" : "types-screen");
    }
    LineChartViewController *chart = lineChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_FALSE(chart->model().dataArray().isEmpty());
    expectWidgetOnScreenAsRendered(chart, "line-chart-page");
}

TEST_F(CategoryScreensOnScreen, CategoryEditorAndDeleteConfirmation)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    CategoryViewController *list = categories(true);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->addButtonA(), Qt::LeftButton);
    expectOnScreenAsRendered("category-editor-add");
    // A new category is not foreign: no currency and no flag until it is ticked.
    auto *adding = qobject_cast<EditCategoryViewController *>(list->EditCategoryPopover()->contentView());
    ASSERT_NE(adding, nullptr);
    EXPECT_EQ(adding->currencyCombo()->currentText(), QString());
    // A flag could be shown as a picture or as text in the label, so both have to be empty.
    EXPECT_TRUE(adding->flagImageView()->pixmap().isNull() && adding->flagImageView()->text().isEmpty());
    QTest::mouseClick(list->addButtonA(), Qt::LeftButton);
    // The pointer turns null once the popover is gone. The edit popover below is reached through
    // the same accessor, so going on earlier could find the editor for adding instead.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list->EditCategoryPopover(); }));

    // Row 1 is chosen for both steps that follow: no other row is clicked between editing and
    // deleting.
    clickRow(list->tableViewA(), 1);
    QTest::mouseClick(list->editButtonA(), Qt::LeftButton);
    expectOnScreenAsRendered("category-editor-edit");
    QTest::mouseClick(list->editButtonA(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list->EditCategoryPopover(); }));

    QTest::mouseClick(list->deleteButtonA(), Qt::LeftButton);
    expectOnScreenAsRendered("category-delete");
}

TEST_F(CategoryScreensOnScreen, TagAndTypeEditorsAndDeleteConfirmations)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    // Tags and types share one page class, so the same steps run on both; the item decides only
    // the page and the names given to the comparisons.
    for (const SidebarItem item : {SidebarItem::CategoryTags, SidebarItem::CategoryTypes}) {
        const bool tags = item == SidebarItem::CategoryTags;
        MasterDetailViewController *md = masterDetail(item);
        ASSERT_NE(md, nullptr);
        QTest::mouseClick(md->addButtonA(), Qt::LeftButton);
        expectOnScreenAsRendered(tags ? "tag-editor-add" : "type-editor-add");
        QTest::mouseClick(md->addButtonA(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !md->EditCategoryPopover(); }));

        clickRow(md->tableViewTag(), 0);
        QTest::mouseClick(md->editButtonA(), Qt::LeftButton);
        expectOnScreenAsRendered(tags ? "tag-editor-edit" : "type-editor-edit");
        QTest::mouseClick(md->editButtonA(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !md->EditCategoryPopover(); }));

        QTest::mouseClick(md->deleteButtonA(), Qt::LeftButton);
        expectOnScreenAsRendered(tags ? "tag-delete" : "type-delete");
        QTest::mouseClick(md->deleteButtonA(), Qt::LeftButton);
        // The confirmation is asked whether it is shown, where the editor above is awaited as a
        // null pointer. The wait matters because the next round opens popovers on another page.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !md->AskDeletePopover()->shown(); }));
    }
}

TEST_F(CategoryScreensOnScreen, HistoryFromTheRowMenuAndFromADetailRow)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    CategoryViewController *list = categories(true);
    ASSERT_NE(list, nullptr);
    // Called directly with the row in place of going through the row's menu; the second call
    // below, for the same row, closes the history again.
    list->showAssetLogs(0);
    expectOnScreenAsRendered("history-from-asset-row");
    // It opens with nothing chosen: no current row, the first drawn as the others.
    auto *history = qobject_cast<NWCategoryLogsController *>(list->categoryLogPopover()->contentView());
    ASSERT_NE(history, nullptr);
    // With at least two rows there is another row for the first to look like.
    ASSERT_GE(history->tableView()->count(), 2);
    EXPECT_FALSE(history->tableView()->currentIndex().isValid());
    EXPECT_FALSE(history->tableView()->hasFocus());
    EXPECT_NE(GenericTableRowDecorator::forView(history->tableView()), nullptr);
    list->showAssetLogs(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list->categoryLogPopover(); }));

    MasterDetailViewController *tags = masterDetail(SidebarItem::CategoryTags);
    ASSERT_NE(tags, nullptr);
    clickRow(tags->tableViewTag(), 0);
    // The liability list of the chosen tag needs a row before row 0 of it can be clicked; that
    // click alone opens the history.
    ASSERT_GT(tags->liabilityModel()->rowCount(), 0);
    clickRow(tags->tableViewCategoryL(), 0);
    expectOnScreenAsRendered("history-from-tag-detail-row");
}

TEST_F(CategoryScreensOnScreen, APointOfThePanesChartShowsItsValue)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    CategoryViewController *list = categories(true);
    ASSERT_NE(list, nullptr);
    clickRow(list->tableViewA(), 0);
    CategoryChartView *chart = list->detailPane()->chart();
    ASSERT_GE(chart->entries().size(), 2);
    // Takes the last entry but one: with five entries that is index 3. The size check above keeps
    // the index from going below zero. The chart gives the point in its own view coordinates,
    // rounded here to the whole pixel a mouse event takes.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->viewPointOfEntry(int(chart->entries().size()) - 2).toPoint());
    expectOnScreenAsRendered("pane-point-value");
}

TEST_F(CategoryScreensOnScreen, LineChartSettingsTagFilterAndPointValue)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    LineChartViewController *chart = lineChart();
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(chart->menuButton(), Qt::LeftButton);
    expectOnScreenAsRendered("line-chart-settings");
    QTest::mouseClick(chart->menuButton(), Qt::LeftButton);
    // The settings and the tag filter are both reached through menuPopover(), so the first must be
    // gone before the second opens, or the two could not be told apart.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chart->menuPopover(); }));

    ASSERT_TRUE(chart->tagMenuBtn()->isVisible());
    QTest::mouseClick(chart->tagMenuBtn(), Qt::LeftButton);
    expectOnScreenAsRendered("tag-filter");
    QTest::mouseClick(chart->tagMenuBtn(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chart->menuPopover(); }));

    // Selects the point at index 3 of the net worth plot by a direct call, so the test does not
    // depend on hitting a small symbol with the mouse.
    chart->scatterSymbolSelected(LineChartModel::NetWorthPlot, 3);
    expectOnScreenAsRendered("line-chart-point-value");
}

TEST_F(CategoryScreensOnScreen, NineTagsAllShowInTheEditorAndTheRowCountsThoseItCannotShow)
{
    ASSERT_NE(startWith(Fixture), nullptr);
    CategoryViewController *list = categories(true);
    ASSERT_NE(list, nullptr);
    // The first category takes nine tags, as a brokerage account might.
    QStringList ids;
    const char *names[] = {"Retirement", "Long term", "Stocks", "Taxable", "Joint",
                           "Index funds", "Dividends", "Rebalance yearly", "Fees to watch"};
    // The IDs are collected because a category refers to its tags by ID, not by name.
    for (const char *name : names)
        ids << *m_store->insertNewTag(QString::fromUtf8(name), "", "GREEN")->ID();
    const QLX_CategoryPtr first = list->listModel()->categories().first();
    first->setTags(ids);
    // The tags were set on the record directly, so the page is told through the notification, and
    // the events are processed before the row is compared.
    center().post(QStringLiteral("dataReFetched"));
    QCoreApplication::processEvents();
    expectWidgetOnScreenAsRendered(list, "asset-screen-nine-tags");
    const QRect row = list->tableViewA()->visualRect(list->listModel()->index(0));
    // Lays the tokens out again from the row's rectangle and the model's token names, to learn how
    // many fit without reading the painted picture.
    const TokenAttachmentCell::Row laid =
        TokenAttachmentCell::layoutRow(NWCategoryCellView::tokenRect(row), list->listModel()->index(0).data(CategoryRoles::Tokens).toStringList());
    EXPECT_LT(laid.frames.size(), 9);
    // The tokens drawn and the number in the label must add up to nine: if four fit, the label
    // reads "+5".
    EXPECT_EQ(laid.more, QStringLiteral("+%1").arg(9 - laid.frames.size()));

    clickRow(list->tableViewA(), 0);
    QTest::mouseClick(list->editButtonA(), Qt::LeftButton);
    expectOnScreenAsRendered("category-editor-nine-tags");
    auto *editor = qobject_cast<EditCategoryViewController *>(list->EditCategoryPopover()->contentView());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->tokenField()->objectValue().size(), 9);
    // The visible part of the scrolling area, in window coordinates. The tokens below are mapped
    // into the same coordinates, so a token scrolled or cut off at an edge falls outside this
    // rectangle and fails.
    const QRect shown(editor->tokenArea()->viewport()->mapTo(window(), QPoint(0, 0)), editor->tokenArea()->viewport()->size());
    for (const QRectF &token : editor->tokenField()->tokenRects()) {
        const QRect onWindow(editor->tokenField()->mapTo(window(), token.topLeft().toPoint()), token.size().toSize());
        EXPECT_TRUE(shown.contains(onWindow)) << onWindow.top() << " " << onWindow.bottom();
    }
}
