// The running window from the keyboard alone: a new record with Ctrl+N, typed values and
// Return in the note; every popover closing on Escape and pressing its default button on
// Return; a panel left open closing when another popover opens.
#include "ShellFixture.h"

#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/TableBaseViewController.h"
#include "shell/AskDeleteAllData.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

using Side = RecordEditorModel::Side;

class KeyboardThroughTheWindow : public ShellFixture {
protected:
    AppDelegate &start()
    {
        writeThirtyRecords();
        AppDelegate &delegate = launch();
        delegate.window()->setFrame(QRect(0, 0, 1280, 860), false);
        delegate.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(delegate.window()));
        return delegate;
    }
    TableBaseViewController *records(AppDelegate &delegate)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
    }
    // The key goes where the keyboard is, as a user's does.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    static bool closes(PopoverController *popover)
    {
        return testsupport::waitUntil([&] {
            settle(popover);
            return !popover || !popover->shown();
        });
    }
};

TEST_F(KeyboardThroughTheWindow, CtrlNThenTypedValuesAndReturnInTheNoteSaveANewRecord)
{
    AppDelegate &delegate = start();
    TableBaseViewController *table = records(delegate);
    ASSERT_NE(table, nullptr);
    const qsizetype before = m_store->appData()->nwLogArray().size();
    QTest::keyClick(delegate.window(), Qt::Key_N, Qt::ControlModifier);
    NWEntryViewController *editor = waitForEditor(table);
    ASSERT_NE(editor, nullptr);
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
    const QLX_NWLogPtr saved = m_store->appData()->nwLogArray().first();
    EXPECT_EQ(saved->assets(), 1234);
    EXPECT_EQ(saved->liabilities(), 56);
    EXPECT_EQ(saved->note(), QStringLiteral("from the keys"));
}

TEST_F(KeyboardThroughTheWindow, EscapeClosesEveryPanelAndPopover)
{
    AppDelegate &delegate = start();
    const struct {
        const char *name;
        std::function<void()> open;
        std::function<PopoverController *()> popover;
    } cases[] = {
        {"report panel", [&] { delegate.printAction(); }, [&] { return delegate.reportSelection(); }},
        {"settings", [&] { delegate.showPreferences(nullptr); }, [&] { return delegate.settingsPopover(); }},
        {"rate list", [&] { delegate.showExchangeRates(nullptr); }, [&] { return delegate.exchangeRatePopover(); }},
        {"message", [&] { delegate.showAlertMessage(QStringLiteral("Saved 🙂"), delegate.window()->titleBarView()); },
         [&] { return delegate.SimpleAlert(); }},
        {"delete-all confirmation", [&] { delegate.deleteAllDataClick(nullptr); },
         [&] {
             AskDeleteAllData *dialog = delegate.window()->findChild<AskDeleteAllData *>();
             for (PopoverWindow *layer : delegate.window()->findChildren<PopoverWindow *>())
                 if (layer->popoverController() && layer->popoverController()->contentView() == dialog)
                     return layer->popoverController();
             return static_cast<PopoverController *>(nullptr);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        PopoverController *popover = c.popover();
        ASSERT_NE(popover, nullptr);
        settle(popover);
        ASSERT_TRUE(popover->shown());
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes(c.popover()));
    }
}

TEST_F(KeyboardThroughTheWindow, ReturnInTheDeleteAllConfirmationDeletesAfterACopyAside)
{
    AppDelegate &delegate = start();
    delegate.deleteAllDataClick(nullptr);
    AskDeleteAllData *dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        dialog = delegate.window()->findChild<AskDeleteAllData *>();
        return dialog && dialog->isVisible();
    }));
    ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()) || dialog == QApplication::focusWidget()
                || QApplication::focusWidget()->isAncestorOf(dialog));
    press(Qt::Key_Return);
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
        editor = popover ? qobject_cast<EditCategoryViewController *>(popover->contentView()) : nullptr;
        return editor && editor->isVisible();
    }));
    settle(assets->EditCategoryPopover());
    editor->categoryNameCtl()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor->categoryNameCtl(), QStringLiteral("Sail boat"));
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("AssetCategorySave") == 1; }));
    bool found = false;
    for (const QLX_CategoryPtr &category : m_store->appData()->assetscat())
        found = found || category->categoryName() == QStringLiteral("Sail boat");
    EXPECT_TRUE(found);
}

TEST_F(KeyboardThroughTheWindow, OpeningAPopoverClosesAPanelLeftOpenButNotTheRecordEditor)
{
    AppDelegate &delegate = start();
    delegate.printAction();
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
    EXPECT_TRUE(closes(delegate.settingsPopover()));
    delegate.printAction();
    settle(delegate.reportSelection());
    EXPECT_TRUE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown());
}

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
        QAction *action = delegate.mainMenuAction(QString::fromUtf8(c.command));
        ASSERT_NE(action, nullptr) << c.command;
        EXPECT_EQ(action->shortcut(), c.key) << c.command;
    }
    // Ctrl+comma still belongs to the settings button alone, so it fires.
    QTest::keyClick(delegate.window(), Qt::Key_Comma, Qt::ControlModifier);
    // A button's shortcut presses it as a click would, after a moment's pressed look.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.settingsPopover() && delegate.settingsPopover()->shown(); }));
    EXPECT_EQ(delegate.settingsPopover()->positionView(), delegate.titleBarButton(AppDelegate::TitleBarButton::Settings));
}

} // namespace
