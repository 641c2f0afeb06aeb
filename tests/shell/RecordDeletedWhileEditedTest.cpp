// A record deleted while its editor is open, through the running window: the editor must
// not go on taking edits that can never reach the file, nor report such a save as done.
#include "ShellFixture.h"

#include "model/QLX_CategoryLog.h"
#include "records/AskDeleteContentViewController.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/RecordEditorModel.h"
#include "records/RecordsTableModel.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "StoreWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Each test runs the launched application on a store of three monthly records, then clicks through
// the table, the editor and the delete confirmation as a user would. Results are checked in three
// places: the store's record list, the posted notifications and the data file. Rows are newest
// first, so row 0 is March, held as records[2], row 1 is February and row 2 is January.
class RecordDeletedWhileEdited : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        AppDelegate &delegate = launch();
        window = delegate.window();
        window->setFrame(QRect(0, 0, 1280, 860), false);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        const QLX_CategoryPtr cash = m_store->insertNewAssetCategory(QStringLiteral("Cash"), QString());
        for (int month = 1; month <= 3; ++month)
            records << addRecord(cash, month, 1000.0 * month);
        // The save puts months 1 to 3 in the file, which the later monthsInFile() checks start
        // from. The notification then tells the running window about records added behind its
        // back, and the row count below confirms that the table took them.
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
        center().post(QStringLiteral("dataReFetched"));

        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->recordsModel()->rowCount(), 3);
    }

    // The totals are set by hand to agree with the single log: month 2 gets a log of 2000, assets
    // 2000, liabilities 0 and net worth 2000. Typing over the first asset cell therefore aims at a
    // value that assets() can show.
    QLX_NWLogPtr addRecord(const QLX_CategoryPtr &category, int month, double value)
    {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(category->ID());
        log->setYear(2025);
        log->setMonth(month);
        log->setValue(value);
        QLX_NWLogPtr record = m_store->insertNewNWLog();
        record->setYear(2025);
        record->setMonth(month);
        record->setAssetLogs({log});
        record->setAssets(value);
        record->setLiabilities(0.0);
        record->setNw(value);
        // Records are inserted oldest first while the tests count on newest first, so the order is
        // restored after each insertion.
        m_store->sortNWArray(m_store->appData()->nwLogArray());
        return record;
    }

    // The point is in the viewport's coordinates, so clicks on it must be sent to the viewport and
    // not to the view itself.
    QPoint rowCenter(int row) const
    {
        return table->tableView()->visualRect(table->recordsModel()->index(row)).center();
    }

    // Selects the row with a click and opens its editor with the Edit button.
    NWEntryViewController *editRow(int row)
    {
        QTest::mouseClick(table->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(row));
        // An EXPECT, because the ASSERT macros need a function returning void. Callers check the
        // returned editor against null instead.
        EXPECT_TRUE(table->editButton()->isEnabled());
        QTest::mouseClick(table->editButton(), Qt::LeftButton);
        return waitForEditor(table);
    }

    // Delete, then OK in its confirmation, both clicked.
    void deleteSelectedRecord()
    {
        // The delete follows the table's selection, not the record held by an open editor; the
        // tests use this to delete either the edited record or another one.
        QTest::mouseClick(table->deleteButton(), Qt::LeftButton);
        PopoverController *confirmation = table->AskDeletePopover();
        ASSERT_TRUE(testsupport::waitUntil([&] { return confirmation->shown(); }));
        settle(confirmation);
        auto *content = qobject_cast<AskDeleteContentViewController *>(confirmation->contentView());
        ASSERT_NE(content, nullptr);
        // Counted before OK is clicked, because SetUp posts the same notification: the wait must
        // see an increase, not merely a count above zero.
        const int reloads = postedCount(QStringLiteral("dataReFetched"));
        QTest::mouseClick(content->okButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(QStringLiteral("dataReFetched")) > reloads; }));
    }

    // The months of the records in the data file.
    QList<int> monthsInFile() const
    {
        QFile file(dataFilePath());
        // An unreadable file gives an empty list, which matches none of the expected months and so
        // fails the calling test.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<int> months;
        for (const QJsonValue &record : QJsonDocument::fromJson(file.readAll()).object().value("nw_logs").toArray())
            months << record.toObject().value("month").toInt();
        // Sorted so that the comparison does not depend on the order in which the file lists its
        // records.
        std::sort(months.begin(), months.end());
        return months;
    }

    AdaptiveTitleBarWindow *window = nullptr;
    TableBaseViewController *table = nullptr;
    // Indexed by insertion, the reverse of the table's rows. The tests also read a deleted
    // record's values through this list once the store no longer has it.
    QList<QLX_NWLogPtr> records; // January, February, March 2025
};

TEST_F(RecordDeletedWhileEdited, DeletingTheEditedRecordClosesItsEditorAndDropsItsEdits)
{
    NWEntryViewController *editor = editRow(1); // February
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->nwLogRecord(), records[1]);
    typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("777"));
    // A QPointer turns null when its object is destroyed, so the wait below passes only for an
    // editor that still exists and is hidden, and never touches a dead one.
    QPointer<NWEntryViewController> watched(editor);

    deleteSelectedRecord();
    // The editor is kept for the next opening, closed.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !table->EditNWRecordPopover() && watched && !watched->isVisible(); }))
        << "the editor of the deleted record stays open";
    // Closing the editor must not count as a save: 777 was typed but Save was never clicked.
    EXPECT_EQ(postedCount(QStringLiteral("nwRecordSave")), 0);
    EXPECT_EQ(m_store->appData()->nwLogArray(), (QList<QLX_NWLogPtr>{records[2], records[0]}));
    EXPECT_EQ(monthsInFile(), (QList<int>{1, 3}));
    // The typed value went nowhere: the deleted record kept what it had.
    EXPECT_EQ(records[1]->assets(), 2000.0);
    EXPECT_EQ(table->recordsModel()->rowCount(), 2);
}

TEST_F(RecordDeletedWhileEdited, DeletingAnotherRecordLeavesTheEditorWorking)
{
    NWEntryViewController *editor = editRow(1); // February
    ASSERT_NE(editor, nullptr);
    // The selection moves to January; the editor still holds February.
    QTest::mouseClick(table->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(2));
    // January goes, although the open editor holds February.
    deleteSelectedRecord();
    ASSERT_TRUE(table->EditNWRecordPopover());
    EXPECT_TRUE(editor->isVisible());

    typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("2500"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Exactly one save is expected, the one just clicked; the deletion before it must not have
    // announced any.
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(QStringLiteral("nwRecordSave")) == 1; }));
    EXPECT_EQ(records[1]->assets(), 2500.0);
    EXPECT_EQ(monthsInFile(), (QList<int>{2, 3}));
}

// Removing the record straight from the store bypasses the table's confirmation, so the editor
// stays open on a record the store no longer lists. Save itself then has to notice this and
// refuse.
TEST_F(RecordDeletedWhileEdited, AnEditorWhoseRecordLeftTheStoreRefusesSave)
{
    NWEntryViewController *editor = editRow(0); // March
    ASSERT_NE(editor, nullptr);
    typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("999"));
    // The record goes by another road than the table's confirmation (a restore or a delete
    // of everything replaces the lists the same way).
    ASSERT_TRUE(m_store->deleteNWLog(records[2]));
    // The file is brought to January and February before Save is clicked, so March turning up in
    // it later could only come from the save that should be refused.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    center().post(QStringLiteral("dataReFetched"));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Gives work queued by the click a chance to run before the checks that nothing was saved.
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::recordGoneMessage());
    EXPECT_FALSE(editor->isSaving());
    EXPECT_EQ(postedCount(QStringLiteral("nwRecordSave")), 0);
    // The popover has to stay open, or the message could not be read.
    EXPECT_TRUE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown());
    EXPECT_EQ(records[2]->assets(), 3000.0) << "the refused save wrote into the orphaned record";
    EXPECT_EQ(m_store->appData()->nwLogArray().size(), 2);
    EXPECT_EQ(monthsInFile(), (QList<int>{1, 2}));

    // Cancel still closes it.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !table->EditNWRecordPopover(); }));
}

} // namespace
