// The report panel and the CSV import panel on the real screen: both stand at title-bar
// buttons near the window's top right and must show inside the window as they render.
#include "PopoverOnScreen.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

using ReportPopoversOnScreen = PopoverOnScreen;

TEST_F(ReportPopoversOnScreen, ReportPanelShowsInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    m_delegate->titleBarButton(AppDelegate::TitleBarButton::Print)->click();
    expectOnScreenAsRendered("report-choice-panel");
}

TEST_F(ReportPopoversOnScreen, CsvImportPanelShowsInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    QAction *import = nullptr;
    for (QAction *action : m_delegate->backupMenu()->actions())
        import = action->text().startsWith(QStringLiteral("Import data")) ? action : import;
    ASSERT_NE(import, nullptr);
    import->trigger();
    expectOnScreenAsRendered("csv-import-panel");
}
