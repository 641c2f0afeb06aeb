// Every popover the application shows lies inside its window, at the default size and at
// the smallest one: the title bar's (its buttons stand at the window's top edge, the
// document button near its right end) and the records table's, with the editor opened
// for every row from the top of the table to the bottom.
#include "ShellFixture.h"

#include "MenuAndPopoverCases.h"

#include "records/HoverTableView.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Readable names of the window sizes in failure output.
static void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

namespace {

constexpr int RecordCount = 14;

// A data file with two categories under one tag and fourteen monthly records, newest first.
QByteArray fourteenRecords()
{
    const auto category = [](const char *id, const char *name) {
        return QJsonObject{{"ID", id},           {"name", name},      {"is_foreign", false},
                           {"is_hidden", false}, {"is_depreciable", false}, {"sort_order", 0},
                           {"tags", QJsonArray{"T-HOME"}}};
    };
    QJsonArray records;
    for (int i = 0; i < RecordCount; ++i) {
        const int year = 2024 - (i + 4) / 12;
        const int month = (7 - i % 12 + 12) % 12 + 1;
        const double assets = 100000 + 1000 * i, liabilities = 40000 - 500 * i;
        const auto value = [&](const char *cat, double amount) {
            return QJsonArray{QJsonObject{{"cat", cat}, {"year", year}, {"month", month}, {"value", amount}}};
        };
        records.append(QJsonObject{{"year", year}, {"month", month}, {"TS", 45500 - 30 * i}, {"assets", assets},
                                   {"liabilities", liabilities}, {"nw", assets - liabilities},
                                   {"a_logs", value("A1", assets)}, {"l_logs", value("L1", liabilities)}});
    }
    const QJsonObject root{{"version", "2.11"},
                           {"base_currency", "USD"},
                           {"a_cat", QJsonArray{category("A1", "Bank account")}},
                           {"l_cat", QJsonArray{category("L1", "Mortgage")}},
                           {"tags", QJsonArray{QJsonObject{{"ID", "T-HOME"}, {"name", "Home"}, {"hexColorString", "GREEN"}}}},
                           {"types", QJsonArray()},
                           {"nw_logs", records}};
    return QJsonDocument(root).toJson();
}

class PopoversInsideTheWindow : public ShellFixture, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeDataFile(fourteenRecords());
        AppDelegate &delegate = launch();
        window = delegate.window();
        window->setFrame(QRect(QPoint(0, 0), GetParam()), false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_EQ(window->size(), GetParam());
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->tableView()->model()->rowCount(), RecordCount);
    }

    // Checks that the popover just opened lies inside the window, then closes it.
    void expectInsideAndClose(const std::string &what)
    {
        SCOPED_TRACE(what);
        QCoreApplication::processEvents();
        int shown = 0;
        for (PopoverWindow *popover : window->findChildren<PopoverWindow *>()) {
            if (!popover->isPopoverVisible())
                continue;
            ++shown;
            popover->finishAnimations();
            const QRect frame = popover->geometry();
            EXPECT_TRUE(window->rect().contains(frame))
                << "(" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height()
                << ") in the " << window->width() << " x " << window->height() << " window";
            if (PopoverController *controller = popover->popoverController()) {
                controller->forceClosePopover();
                popover->finishAnimations();
            }
        }
        EXPECT_EQ(shown, 1) << "one popover opened";
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AdaptiveTitleBarWindow *window = nullptr;
    TableBaseViewController *table = nullptr;
};

TEST_P(PopoversInsideTheWindow, TitleBarPopovers)
{
    AppDelegate &delegate = *m_delegate;
    delegate.lockButtonHandler();
    expectInsideAndClose("no password yet, at the lock button");
    QAbstractButton *help = delegate.titleBarButton(AppDelegate::TitleBarButton::Help);
    delegate.helpButtonHandler(help);
    expectInsideAndClose("manual download, at the help button");
    delegate.exportImportErrorMessage(QStringLiteral("The backup file could not be written."));
    expectInsideAndClose("data-file result, at the document button");
    delegate.showAlertMessage(QStringLiteral("The data file could not be read. It was kept as "
                                             "/home/someone/.local/share/Quillmere/quill.json.unreadable-2026-12-12"),
                              delegate.titleBarButton(AppDelegate::TitleBarButton::Export));
    expectInsideAndClose("unreadable data file, at the document button");
    delegate.restoreClick(nullptr);
    expectInsideAndClose("restore confirmation, at the document button");
    delegate.deleteAllDataClick(nullptr);
    expectInsideAndClose("delete-all confirmation, at the document button");
}

TEST_P(PopoversInsideTheWindow, RecordsTablePopoversForEveryRow)
{
    QTest::mouseClick(table->addButton(), Qt::LeftButton);
    expectInsideAndClose("record editor for Add");

    HoverTableView *view = table->tableView();
    for (int row = 0; row < RecordCount; ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        ASSERT_EQ(view->selectedRow(), row);
        QTest::mouseClick(table->editButton(), Qt::LeftButton);
        expectInsideAndClose("record editor for row " + std::to_string(row));
        QTest::mouseClick(table->deleteButton(), Qt::LeftButton);
        expectInsideAndClose("delete confirmation for row " + std::to_string(row));
    }

    table->exchangeRateNotificationHandler();
    if (table->warningButton()->isVisible()) {
        QTest::mouseClick(table->warningButton(), Qt::LeftButton);
        expectInsideAndClose("rate warning");
    }
}

// Every menu and popover, opened through its control, lies inside the window's frame on
// the screen. The offscreen screen is smaller than these windows, so Qt's own rule (inside
// the screen) already holds a menu in here; a menu past the window's edge shows in the same
// table's run on the real display, and in the widgets' test of the rule with a small window.
TEST_P(PopoversInsideTheWindow, EveryMenuAndPopoverFromItsControl)
{
    window->setFrame(QRect(QPoint(40, 30), GetParam()), false);
    QCoreApplication::processEvents();
    overlaycases::expectEveryOneInsideTheWindow(*m_delegate);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PopoversInsideTheWindow,
                         ::testing::Values(QSize(1280, 860), QSize(980, 620)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
