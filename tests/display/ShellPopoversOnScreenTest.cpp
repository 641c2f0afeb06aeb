// The shell's popovers on the real screen: they stand at the title bar's document button,
// at the top right of the window, and must show inside it.
#include "PopoverOnScreen.h"

#include <QAction>
#include <QMenu>

using ShellPopoversOnScreen = PopoverOnScreen;

TEST_F(ShellPopoversOnScreen, AnUnreadableDataFileIsReportedWithWhereItWasKept)
{
    ASSERT_NE(startWith(QStringLiteral("truncated.json")), nullptr);
    expectOnScreenAsRendered("unreadable-data-file");
    ASSERT_FALSE(m_store->movedAsidePath().isEmpty());
    EXPECT_TRUE(shownMessage(*m_delegate).contains(m_store->movedAsidePath()));
}

TEST_F(ShellPopoversOnScreen, DeleteAllDataAsksInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    QAction *deleteAll = nullptr;
    for (QAction *action : m_delegate->backupMenu()->actions())
        deleteAll = action->text().startsWith(QStringLiteral("Delete all data")) ? action : deleteAll;
    ASSERT_NE(deleteAll, nullptr);
    deleteAll->trigger();
    expectOnScreenAsRendered("delete-all-data");
}

TEST_F(ShellPopoversOnScreen, TheRateListShowsInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    m_delegate->showExchangeRates();
    expectOnScreenAsRendered("exchange-rates");
}
