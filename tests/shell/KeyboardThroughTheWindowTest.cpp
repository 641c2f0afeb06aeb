// The running window from the keyboard alone: a new record with Ctrl+N, typed values and
// Return in the note; every popover closing on Escape and pressing its default button on
// Return; a panel left open closing when another popover opens.
#include "ShellFixture.h"

#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/HoverTableView.h"
#include "records/NWTextField.h"
#include "records/RecordEditorModel.h"
#include "records/TableBaseViewController.h"
#include "shell/AskDeleteAllData.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsViewController.h"
#include "shell/TotalsWelcomeView.h"
#include "platform/Clock.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

using Side = RecordEditorModel::Side;

// Fixture whose tests drive one launched window by key presses. A test calls start() first and
// hands the delegate it returns to the other helpers. Keys sent with press() go to whatever widget
// has focus, so a test depends on the window being active and on the steps before having left the
// focus where it expects it.
class KeyboardThroughTheWindow : public ShellFixture {
protected:
    // The records are written before launch(), so the window comes up over a filled archive. The
    // window has to be active, since QApplication::focusWidget() is null while no window of the
    // application has the focus. That is checked with EXPECT, because ASSERT can only be used in a
    // function returning void.
    AppDelegate &start()
    {
        writeThirtyRecords();
        AppDelegate &delegate = launch();
        delegate.window()->setFrame(QRect(0, 0, 1280, 860), false);
        delegate.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(delegate.window()));
        return delegate;
    }
    // Null when the dashboard controller or its table view is not of the expected type, so callers
    // assert on the result before they use it.
    TableBaseViewController *records(AppDelegate &delegate)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
    }
    // The key goes where the keyboard is, as a user's does.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus is read anew at each call, so a key that moved it sends the next press to the
        // new widget. A failed ASSERT leaves only this helper: the failure is recorded, but the
        // calling test goes on.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // The record editor opened with Ctrl+N on the window, once it shows.
    static NWEntryViewController *ctrlN(AppDelegate &delegate, TableBaseViewController *table)
    {
        // Sent to the window and not to the focus widget, so the shortcut is tried wherever the
        // keyboard is at that moment.
        QTest::keyClick(delegate.window(), Qt::Key_N, Qt::ControlModifier);
        return waitForEditor(table);
    }
    // Searches only below the dashboard's own view. Null when the controller is not a dashboard or
    // its view holds no such panel.
    TotalsViewController *totals(AppDelegate &delegate)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? dashboard->view()->findChild<TotalsViewController *>() : nullptr;
    }
    // Presses Tab until `target` has the keyboard, at most `limit` times; whether it got it.
    static bool tabTo(QWidget *target, int limit = 40)
    {
        // The target is compared before each Tab, so one that already has the focus needs no
        // press. With the default limit, a target reached by the 40th Tab still counts, because
        // the return line compares once more after the loop.
        for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i) {
            QWidget *from = QApplication::focusWidget();
            // Without a focus widget there is nothing to send Tab to, so the walk ends as not
            // reached.
            if (!from)
                return false;
            QTest::keyClick(from, Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    }
    static bool closes(PopoverController *popover)
    {
        // Settles the popover at every poll, then looks at its state. A null popover counts as
        // closed, so a test that needs it to have been open must check that beforehand.
        return testsupport::waitUntil([&] {
            settle(popover);
            return !popover || !popover->shown();
        });
    }
};

// Return walks through the fields here: 1234 goes in the first asset value, Return moves to the
// liability value for 56, and a second Return reaches the note. Only Return in the note saves.
TEST_F(KeyboardThroughTheWindow, CtrlNThenTypedValuesAndReturnInTheNoteSaveANewRecord)
{
    AppDelegate &delegate = start();
    TableBaseViewController *table = records(delegate);
    ASSERT_NE(table, nullptr);
    // Kept so that the later count of before + 1 proves a record was added and not an existing one
    // changed.
    const qsizetype before = m_store->appData()->nwLogArray().size();
    NWEntryViewController *editor = ctrlN(delegate, table);
    ASSERT_NE(editor, nullptr);
    // The typing below goes to the focus widget without naming it, so the editor must have opened
    // with the keyboard in the first asset value.
    ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(Side::Assets, 0)->valueLabel());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1234"));
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("56"));
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), editor->noteLabel());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("from the keys"));
    // Return in the note presses the default button, Save.
    press(Qt::Key_Return);
    ASSERT_TRUE(closes(table->EditNWRecordPopover()));
    ASSERT_EQ(m_store->appData()->nwLogArray().size(), before + 1);
    // Taken from the front of the array, so the checks below also require the new record to stand
    // first.
    const QLX_NWLogPtr saved = m_store->appData()->nwLogArray().first();
    EXPECT_EQ(saved->assets(), 1234);
    EXPECT_EQ(saved->liabilities(), 56);
    EXPECT_EQ(saved->note(), QStringLiteral("from the keys"));
}

TEST_F(KeyboardThroughTheWindow, EscapeClosesTheWelcomeForm)
{
    // Removed before start(), so the window launches with no stored answer for the form.
    m_preferences->remove(QStringLiteral("ShowStartForm")); // a new user's
    AppDelegate &delegate = start();
    TotalsViewController *panel = totals(delegate);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The popover need not exist yet when the polling starts, so null means to wait on. Once
        // it is there, its animations are finished at each poll.
        if (!panel->firstStartSFBPopover())
            return false;
        panel->firstStartSFBPopover()->finishAnimations();
        return panel->firstStartSFBPopover()->isVisible();
    }));
    // The focus may be in a field of the form or on the form itself. Both are tested because
    // isAncestorOf() is false for the widget itself.
    ASSERT_TRUE(panel->startupView()->isAncestorOf(QApplication::focusWidget())
                || panel->startupView() == QApplication::focusWidget());
    press(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        panel->firstStartSFBPopover()->finishAnimations();
        return !panel->firstStartSFBPopover()->isVisible();
    }));
    // Escape only closes it: it is still offered at the next start.
    EXPECT_NE(m_preferences->boolValue(QStringLiteral("ShowStartForm")), std::optional<bool>(false));
}

// The focus mark stands for "the keyboard is here but no row is chosen". The test goes through the
// combinations: no focus gives no mark, focus without a selection gives the mark, a selected row
// takes it away, clearing the selection brings it back, and leaving the table removes it.
TEST_F(KeyboardThroughTheWindow, TabIntoTheRecordsTableShowsAFocusMarkAndDownSelectsTheFirstRow)
{
    AppDelegate &delegate = start();
    TableBaseViewController *table = records(delegate);
    ASSERT_NE(table, nullptr);
    HoverTableView *rows = table->tableView();
    ASSERT_EQ(rows->selectedRow(), -1);
    EXPECT_FALSE(rows->showsFocusMark());
    // One pixel in from the left edge at half height, taken before the table has the focus, to
    // compare with the same pixel afterwards.
    const QColor edgeBefore = rows->viewport()->grab().toImage().pixelColor(1, rows->viewport()->height() / 2);
    ASSERT_TRUE(tabTo(rows));
    EXPECT_TRUE(rows->showsFocusMark());
    // The mark is drawn: the table's edge takes the look's accent.
    const QColor accent = table->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor edge = rows->viewport()->grab().toImage().pixelColor(1, rows->viewport()->height() / 2);
    // The edge must have changed at all, and its hue must lie within 20 degrees of the accent's.
    // Only the hue is compared, so the mark may be lighter or darker than the accent.
    EXPECT_NE(edge, edgeBefore);
    EXPECT_LT(std::abs(edge.hue() - accent.hue()), 20) << edge.name().toStdString() << " for "
                                                        << accent.name().toStdString();

    press(Qt::Key_Down);
    EXPECT_EQ(rows->selectedRow(), 0);
    // Row 0 and the first record of the archive must be the same object, which ties the table's
    // order to the array's.
    EXPECT_EQ(table->getSelectedNWLogItem(), m_store->appData()->nwLogArray().first());
    // The selected row shows where the keys go now.
    EXPECT_FALSE(rows->showsFocusMark());
    press(Qt::Key_Down);
    EXPECT_EQ(rows->selectedRow(), 1);
    press(Qt::Key_Up);
    EXPECT_EQ(rows->selectedRow(), 0);
    // The keyboard leaves: no mark either way.
    rows->clearSelection();
    // The table still has the keyboard, so losing the selection alone must bring the mark back.
    EXPECT_TRUE(rows->showsFocusMark());
    press(Qt::Key_Tab);
    EXPECT_FALSE(rows->showsFocusMark());
}

// Ctrl+Return saves from a value field without passing through the note. Afterwards the saved
// record must be the selected row and the table must have the keyboard, so that arrow keys go on
// from there.
TEST_F(KeyboardThroughTheWindow, CtrlReturnOnANewRecordSelectsItsRowAndGivesItTheKeyboard)
{
    AppDelegate &delegate = start();
    TableBaseViewController *table = records(delegate);
    ASSERT_NE(table, nullptr);
    // Another row chosen first: the new record's row takes its place.
    table->tableView()->setRowSelected(5);
    // The keyboard is put outside the table before the editor opens, so finding it in the table at
    // the end is the work of the save and not a leftover.
    delegate.sidebarButton(SidebarItem::Dashboard)->setFocus(Qt::TabFocusReason);
    NWEntryViewController *editor = ctrlN(delegate, table);
    ASSERT_NE(editor, nullptr);
    // Read while the editor is still open; the saved record is looked up by this period once the
    // popover has closed.
    const int year = editor->model().selectedYear(), month = editor->model().selectedMonth();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("310000"));
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150000"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(closes(table->EditNWRecordPopover()));
    const QLX_NWLogPtr saved = m_store->nwLogWithYear(year, month);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->assets(), 310000);
    HoverTableView *rows = table->tableView();
    EXPECT_EQ(table->getSelectedNWLogItem(), saved);
    // The row number must equal the record's index in the archive, which also shows that the
    // earlier choice of row 5 was replaced.
    EXPECT_EQ(rows->selectedRow(), int(m_store->appData()->nwLogArray().indexOf(saved)));
    EXPECT_EQ(QApplication::focusWidget(), rows);
    // The keys go on from the new row.
    const int row = rows->selectedRow();
    press(Qt::Key_Down);
    EXPECT_EQ(rows->selectedRow(), row + 1);
}

// A taken period is announced on opening, refuses the save, and is cleared by choosing a free
// year. The value typed before the refusal must survive all of this and end up in the saved
// record.
TEST_F(KeyboardThroughTheWindow, CtrlNOnAMonthThatHasARecordSaysSoAsTheEditorOpens)
{
    // The clock stands in June 2024, a month the thirty records hold.
    const platform::FixedClock june(QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
    // Set before start(), so the launch and the new record's proposed period both fall under the
    // fixed date.
    platform::Clock::setCurrent(&june);
    // Puts the clock back even when an ASSERT leaves the test early. It is declared after june and
    // so destroyed before it, which keeps the current clock from pointing at a dead object.
    struct Restore {
        ~Restore() { platform::Clock::setCurrent(nullptr); }
    } restore;
    AppDelegate &delegate = start();
    TableBaseViewController *table = records(delegate);
    ASSERT_NE(table, nullptr);
    const qsizetype before = m_store->appData()->nwLogArray().size();
    NWEntryViewController *editor = ctrlN(delegate, table);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->model().selectedYear(), 2024);
    ASSERT_EQ(editor->model().selectedMonth(), 6);
    // Said before anything is typed, in the words the save's refusal uses.
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::duplicatePeriodMessage());
    // The line above ties the label to the shared message; this one pins the wording itself, so a
    // change to the shared text is noticed too.
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("ERROR: A net worth record for this period already exists."));
    // The keyboard is still in the first value, and the save is still refused.
    ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(Side::Assets, 0)->valueLabel());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1234"));
    press(Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // A refused save must leave the popover open and the number of records unchanged.
    EXPECT_TRUE(table->EditNWRecordPopover()->shown());
    EXPECT_EQ(m_store->appData()->nwLogArray().size(), before);
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::duplicatePeriodMessage());

    // A free month, chosen from the keyboard in the year list, takes the words away.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    // Steps backwards through the fields until the year list has the keyboard. The loop also ends
    // when the focus leaves the editor, so it cannot go on through the rest of the window; the
    // assertion after it tells the two endings apart.
    while (QApplication::focusWidget() != editor->yearTableView() && editor->isAncestorOf(QApplication::focusWidget()))
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), editor->yearTableView());
    press(Qt::Key_Down); // 2025: June 2025 has a record as well
    // The year list runs upwards, so each Down adds a year while the month stays June: 2024, then
    // 2025, then 2026.
    ASSERT_EQ(editor->model().selectedYear(), 2025);
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    press(Qt::Key_Down); // 2026: none
    ASSERT_EQ(editor->model().selectedYear(), 2026);
    EXPECT_FALSE(editor->errorLabel()->isVisible());
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(closes(table->EditNWRecordPopover()));
    EXPECT_EQ(m_store->appData()->nwLogArray().size(), before + 1);
    ASSERT_NE(m_store->nwLogWithYear(2026, 6), nullptr);
    // The 1234 typed before the refusal was never typed again, so it has to have outlived both the
    // refusal and the changes of year.
    EXPECT_EQ(m_store->nwLogWithYear(2026, 6)->assets(), 1234);
}

// Runs the same steps over a table of cases: open, find the popover, settle it, press Escape, wait
// for it to close. All cases share one window, one after another.
TEST_F(KeyboardThroughTheWindow, EscapeClosesEveryPanelAndPopover)
{
    AppDelegate &delegate = start();
    const struct {
        const char *name;
        std::function<void()> open;
        // A function and not a pointer, so the popover is asked for only after open() has run.
        std::function<PopoverController *()> popover;
    } cases[] = {
        {"report panel", [&] { delegate.printAction(); }, [&] { return delegate.reportSelection(); }},
        {"settings", [&] { delegate.showPreferences(nullptr); }, [&] { return delegate.settingsPopover(); }},
        {"rate list", [&] { delegate.showExchangeRates(nullptr); }, [&] { return delegate.exchangeRatePopover(); }},
        {"message", [&] { delegate.showAlertMessage(QStringLiteral("Saved 🙂"), delegate.window()->titleBarView()); },
         [&] { return delegate.SimpleAlert(); }},
        {"delete-all confirmation", [&] { delegate.deleteAllDataClick(nullptr); },
         [&] {
             // The confirmation is reached through its content: among the window's popover layers,
             // the one whose controller shows this dialog is the one wanted.
             AskDeleteAllData *dialog = delegate.window()->findChild<AskDeleteAllData *>();
             for (PopoverWindow *layer : delegate.window()->findChildren<PopoverWindow *>())
                 if (layer->popoverController() && layer->popoverController()->contentView() == dialog)
                     return layer->popoverController();
             // The cast gives this return the same type as the one in the loop, which a lambda
             // without a declared return type needs.
             return static_cast<PopoverController *>(nullptr);
         }},
    };
    for (const auto &c : cases) {
        // Names the case in every failure message below, since all cases share the same lines.
        SCOPED_TRACE(c.name);
        c.open();
        PopoverController *popover = c.popover();
        ASSERT_NE(popover, nullptr);
        settle(popover);
        ASSERT_TRUE(popover->shown());
        press(Qt::Key_Escape);
        // Asked for again after Escape, so a popover its owner has already let go of comes back as
        // null and counts as closed.
        EXPECT_TRUE(closes(c.popover()));
    }
}

TEST_F(KeyboardThroughTheWindow, ReturnInTheDeleteAllConfirmationDeletesAfterACopyAside)
{
    AppDelegate &delegate = start();
    delegate.deleteAllDataClick(nullptr);
    AskDeleteAllData *dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Looked up again at each poll, because the dialog may appear only some time after the
        // call.
        dialog = delegate.window()->findChild<AskDeleteAllData *>();
        return dialog && dialog->isVisible();
    }));
    // The focus may be inside the dialog, on it, or on a widget that contains it, such as the
    // layer around it. Anywhere else, Return would not be a test of this confirmation.
    ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()) || dialog == QApplication::focusWidget()
                || QApplication::focusWidget()->isAncestorOf(dialog));
    press(Qt::Key_Return);
    // The emptied archive is waited for first; the single notification and the copy on disk are
    // checked after that.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_store->appData()->nwLogArray().isEmpty(); }));
    EXPECT_EQ(postedCount("DeleteAllQUILLData"), 1);
    EXPECT_FALSE(m_store->lastCopyAsidePath().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_store->lastCopyAsidePath()));
}

TEST_F(KeyboardThroughTheWindow, ReturnInTheCategoryEditorSaves)
{
    AppDelegate &delegate = start();
    delegate.sidebarButton(SidebarItem::AssetCategories)->click();
    QCoreApplication::processEvents();
    auto *assets = qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
    ASSERT_NE(assets, nullptr);
    QTest::mouseClick(assets->addButtonA(), Qt::LeftButton);
    EditCategoryViewController *editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        PopoverController *popover = assets->EditCategoryPopover();
        // The cast gives null for content of another kind, so the wait goes on until the category
        // editor itself is shown.
        editor = popover ? qobject_cast<EditCategoryViewController *>(popover->contentView()) : nullptr;
        return editor && editor->isVisible();
    }));
    settle(assets->EditCategoryPopover());
    // The keyboard is put in the name field explicitly, so this test covers Return pressed there
    // and not where the focus starts.
    editor->categoryNameCtl()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor->categoryNameCtl(), QStringLiteral("Sail boat"));
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("AssetCategorySave") == 1; }));
    bool found = false;
    // Searched by name through the whole list, so the test does not depend on where a new category
    // is placed.
    for (const QLX_CategoryPtr &category : m_store->appData()->assetscat())
        found = found || category->categoryName() == QStringLiteral("Sail boat");
    EXPECT_TRUE(found);
}

// Two rules are held side by side: a panel gives way when another popover opens, while the record
// editor stays. The settings popover is used for both, first as the one opening and then as the
// one giving way to the editor.
TEST_F(KeyboardThroughTheWindow, OpeningAPopoverClosesAPanelLeftOpenButNotTheRecordEditor)
{
    AppDelegate &delegate = start();
    delegate.printAction();
    // Held in a QPointer, so a panel deleted on closing reads as null instead of leaving a stale
    // address.
    QPointer<PopoverController> panel = delegate.reportSelection();
    settle(panel);
    ASSERT_TRUE(panel && panel->shown());
    delegate.showPreferences(nullptr);
    EXPECT_TRUE(closes(panel));
    settle(delegate.settingsPopover());
    EXPECT_TRUE(delegate.settingsPopover()->shown());

    // The record editor holds typed input: a popover opening elsewhere leaves it open.
    TableBaseViewController *table = records(delegate);
    QTest::keyClick(delegate.window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(waitForEditor(table), nullptr);
    // Opening the record editor closes the settings like any other popover would; only the editor
    // itself is spared in the step after.
    EXPECT_TRUE(closes(delegate.settingsPopover()));
    delegate.printAction();
    settle(delegate.reportSelection());
    EXPECT_TRUE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown());
}

// Checks the shortcuts the menu shows, then presses one of them. The press matters because Qt
// triggers neither owner when two active shortcuts share a key sequence.
TEST_F(KeyboardThroughTheWindow, TheMenuShowsTheConventionalShortcuts)
{
    AppDelegate &delegate = start();
    const struct {
        const char *command;
        QKeySequence key;
    } cases[] = {
        {"About Quillmere", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
        {"Preferences...", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"New Record", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Manual", QKeySequence(Qt::Key_F1)},
        {"Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto &c : cases) {
        // Commands are found by the text given in the table, so a renamed command fails here with
        // its name in the message.
        QAction *action = delegate.mainMenuAction(QString::fromUtf8(c.command));
        ASSERT_NE(action, nullptr) << c.command;
        EXPECT_EQ(action->shortcut(), c.key) << c.command;
    }
    // Ctrl+comma still belongs to the settings button alone, so it fires.
    QTest::keyClick(delegate.window(), Qt::Key_Comma, Qt::ControlModifier);
    // A button's shortcut presses it as a click would, after a moment's pressed look.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.settingsPopover() && delegate.settingsPopover()->shown(); }));
    // The popover must be anchored to the settings button in the title bar, as it would be after a
    // click on that button.
    EXPECT_EQ(delegate.settingsPopover()->positionView(), delegate.titleBarButton(AppDelegate::TitleBarButton::Settings));
}

} // namespace
