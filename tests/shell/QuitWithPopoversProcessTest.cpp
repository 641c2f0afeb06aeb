// Quitting with a popover open ends cleanly: the record editor, the category editor or a
// message is open when the user quits through the menu's Quit, the window's close button,
// or the session sends SIGTERM. Objects that give things back at their end (the record
// editor its tables to their pool) must not outlive what they give them to; the program is
// run as the application runs, to its end, in a child of this test, so that a build with
// AddressSanitizer reports any access to memory already freed.
#include "ChildProgram.h"
#include "ShellFixture.h"

#include "categories/CategoryViewController.h"
#include "platform/TerminationSignals.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {
const char *const PopoverVariable = "QUILL_QUIT_CHILD_POPOVER";
const char *const WayVariable = "QUILL_QUIT_CHILD_WAY";
} // namespace

class QuitWithPopoversChild : public ShellFixture {};

TEST_F(QuitWithPopoversChild, OpensThePopoverThenQuits)
{
    const QString popover = qEnvironmentVariable(PopoverVariable);
    const QString way = qEnvironmentVariable(WayVariable);
    if (popover.isEmpty() || way.isEmpty())
        GTEST_SKIP() << "run by QuitWithPopovers as a program of its own";
    writeThirtyRecords();
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();

    if (popover == QLatin1String("record editor")) {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        auto *table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
        ASSERT_NE(table, nullptr);
        QTest::mouseClick(table->addButton(), Qt::LeftButton);
        NWEntryViewController *editor = waitForEditor(table);
        ASSERT_NE(editor, nullptr);
        typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("251234"));
    } else if (popover == QLatin1String("category editor")) {
        delegate.sidebarButton(SidebarItem::AssetCategories)->click();
        QCoreApplication::processEvents();
        auto *assets = qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
        ASSERT_NE(assets, nullptr);
        QTest::mouseClick(assets->addButtonA(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return assets->EditCategoryPopover() && assets->EditCategoryPopover()->shown(); }));
    } else {
        delegate.showAlertMessage(QStringLiteral("Net worth data successfully exported to a file."),
                                  delegate.mainMenuButton());
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    }

    platform::TerminationSignals termination([] { QCoreApplication::quit(); });
    QTimer::singleShot(0, [&] {
        if (way == QLatin1String("Quit"))
            delegate.mainMenuAction(QStringLiteral("Quit"))->trigger();
        else if (way == QLatin1String("close button"))
            window->standardWindowButton(0)->click();
        else
            ::raise(SIGTERM);
    });
    termination.deliverOnceRunning();
    QCoreApplication::exec();
    // What the application's main does once its event loop has ended.
    m_delegate.reset();
    std::printf("ended cleanly\n");
    std::fflush(stdout);
}

TEST(QuitWithPopovers, QuitCloseAndSIGTERMWithEachPopoverOpenEndCleanly)
{
    for (const char *popover : {"record editor", "category editor", "message"}) {
        for (const char *way : {"Quit", "close button", "SIGTERM"}) {
            SCOPED_TRACE(std::string(popover) + ", " + way);
            QProcess child;
            ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("QuitWithPopoversChild.OpensThePopoverThenQuits"),
                                                {{QString::fromLatin1(PopoverVariable), QString::fromLatin1(popover)},
                                                 {QString::fromLatin1(WayVariable), QString::fromLatin1(way)}}));
            QByteArray output = testsupport::readChildUntil(child, "ended cleanly\n", 60000);
            ASSERT_TRUE(child.waitForFinished(60000));
            output += child.readAllStandardOutput();
            EXPECT_TRUE(output.contains("ended cleanly\n")) << output.toStdString();
            EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0);
        }
    }
}
