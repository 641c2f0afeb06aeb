// The record editor as each place of the window opens it: the records table's Edit, a
// double-click on a month of an asset category, and a point's info button on the line chart.
// Each place keeps one editor for all its openings, and any close of an editor whose save the
// disk refused takes the refused record back out of memory, so that the next save writes
// nothing of it.
#include "ShellFixture.h"
#include "ScopedFileSizeLimit.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryViewController.h"
#include "charts/line/LineChartModel.h"
#include "charts/line/LineChartViewController.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/RecordEditorModel.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"
#include "StoreWaits.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// One place that opens the editor: how it opens it on the record of a month (by the
// position of that month in the place's own list), and the popover it shows it in.
struct Opener {
    const char *name;
    std::function<void(AppDelegate &, int)> open;
    std::function<PopoverController *(AppDelegate &)> popover;
};

TableBaseViewController *recordsTable(AppDelegate &delegate)
{
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
}

CategoryViewController *assetsPage(AppDelegate &delegate)
{
    return qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
}

LineChartViewController *linePage(AppDelegate &delegate)
{
    return qobject_cast<LineChartViewController *>(delegate.controller(SidebarItem::LineChart)->view());
}

const Opener kOpeners[] = {
    {"the records table's Edit",
     [](AppDelegate &delegate, int row) {
         delegate.sidebarButton(SidebarItem::Dashboard)->click();
         TableBaseViewController *table = recordsTable(delegate);
         table->tableView()->setRowSelected(row);
         table->editButton()->click();
     },
     [](AppDelegate &delegate) { return recordsTable(delegate)->EditNWRecordPopover(); }},
    {"a month of an asset category",
     [](AppDelegate &delegate, int row) {
         delegate.sidebarButton(SidebarItem::AssetCategories)->click();
         CategoryViewController *page = assetsPage(delegate);
         ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
         page->tableViewA()->selectionModel()->select(page->listModel()->index(0), QItemSelectionModel::ClearAndSelect);
         QListView *months = page->detailPane()->tableViewLog();
         const QModelIndex index = months->model()->index(row, 0);
         months->scrollTo(index);
         // As the pointer gives it: a click, then the second press as a double-click and its release.
         const QPoint at = months->visualRect(index).center();
         QTest::mouseClick(months->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(months->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseRelease(months->viewport(), Qt::LeftButton, {}, at);
     },
     [](AppDelegate &delegate) { return assetsPage(delegate)->detailPane()->EditNWRecordPopover(); }},
    {"a point of the line chart",
     [](AppDelegate &delegate, int row) {
         delegate.sidebarButton(SidebarItem::LineChart)->click();
         LineChartViewController *page = linePage(delegate);
         ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
         const NWChartLog &point = page->model().dataArray().at(row);
         GraphHostView *host = page->hostView();
         QTest::mouseClick(host, Qt::LeftButton, {},
                           host->viewPointOfPlotPoint(LineChartModel::xOf(point), point.nw).toPoint());
         PopoverController *value = page->pointAnnotationPopover();
         ASSERT_TRUE(value);
         auto *content = qobject_cast<NSPLotPointAnnotationController *>(value->contentView());
         ASSERT_TRUE(content && content->infoABoutButton());
         QTest::mouseClick(content->infoABoutButton(), Qt::LeftButton);
     },
     [](AppDelegate &delegate) { return linePage(delegate)->editNWRecordPopover(); }},
};

class RecordEditorOpeners : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        writeThirtyRecords();
        AppDelegate &delegate = launch();
        window = delegate.window();
        window->setFrame(QRect(0, 0, 1280, 860), false);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        PlotAnimation::setEnabled(true);
        ShellFixture::TearDown();
    }

    // The editor the opener shows after opening it on that row, its animations ended.
    NWEntryViewController *open(const Opener &opener, int row)
    {
        opener.open(*m_delegate, row);
        NWEntryViewController *editor = nullptr;
        const bool shown = testsupport::waitUntil([&] {
            PopoverController *popover = opener.popover(*m_delegate);
            editor = popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
            return editor && editor->isVisible();
        });
        if (!shown)
            return nullptr;
        settle(opener.popover(*m_delegate));
        return editor;
    }

    QByteArray fileBytes() const
    {
        QFile file(dataFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AdaptiveTitleBarWindow *window = nullptr;
};

} // namespace

TEST_F(RecordEditorOpeners, EachPlaceKeepsOneEditorAndAnyCloseAfterARefusedSaveTakesTheRecordBack)
{
    for (const Opener &opener : kOpeners) {
        SCOPED_TRACE(opener.name);
        NWEntryViewController *editor = open(opener, 2);
        ASSERT_TRUE(editor);
        const QLX_NWLogPtr record = editor->nwLogRecord();
        ASSERT_TRUE(record);
        const double assetsBefore = record->assets().value_or(0);
        const QByteArray fileBefore = fileBytes();

        typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("777777"));
        {
            ScopedFileSizeLimit full{rlim_t(10)};
            ASSERT_TRUE(full.isActive());
            editor->saveButton()->click();
            ASSERT_TRUE(testsupport::waitUntil([&] { return !editor->errorLabel()->isHidden(); }))
                << "the refused save is shown in the editor";
        }
        // Given up with Escape, the popover's own close rather than the editor's Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !opener.popover(*m_delegate); }));
        EXPECT_EQ(record->assets().value_or(0), assetsBefore);
        EXPECT_EQ(fileBytes(), fileBefore);
        m_store->appData()->setNetWorthGoal(400000);
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
        EXPECT_FALSE(fileBytes().contains("777777"));

        // The next opening, on another month, is the same editor showing that month.
        NWEntryViewController *again = open(opener, 5);
        EXPECT_EQ(again, editor);
        ASSERT_TRUE(again && again->nwLogRecord());
        EXPECT_NE(again->nwLogRecord(), record);
        EXPECT_FALSE(again->errorLabel()->isVisible());
        EXPECT_EQ(again->model().records(RecordEditorModel::Side::Assets).first().categoryValue,
                  again->nwLogRecord()->assetLogs().first()->value().value_or(-1));
        again->cancelButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !opener.popover(*m_delegate); }));
    }
}
