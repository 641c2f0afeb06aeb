/*
 * Opens the application's menus, popovers and panels one after another and checks that each lies
 * inside the main window. A table pairs a name with a function that brings one of them up by
 * clicks, a context menu event or a menu action. openAndCollect() runs such a function, notes the
 * kind and global rectangle of what appeared, and closes the menus and controlled popovers again
 * so that the next case starts afresh. A helper that cannot find its screen or control does
 * nothing, and the case then fails because nothing showed.
 */
#include "MenuAndPopoverCases.h"

#include "TestSupport.h"
#include "categories/CategoryViewController.h"
#include "categories/MasterDetailViewController.h"
#include "charts/line/LineChartViewController.h"
#include "records/HoverTableView.h"
#include "records/TableBaseViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/SegmentedControl.h"
#include "widgets/ZududerGraphHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace overlaycases {

namespace {

// Goes to a screen as a user would, through its sidebar button, and lets pending events run before
// the view is handed out. The result is null when the item has no controller, so callers test it
// or cast it with qobject_cast, which passes null through.
QWidget *screen(AppDelegate &delegate, SidebarItem item)
{
    delegate.sidebarButton(item)->click();
    QCoreApplication::processEvents();
    ContentScreenController *controller = delegate.controller(item);
    return controller ? controller->view() : nullptr;
}

TotalsViewController *totals(AppDelegate &delegate)
{
    QWidget *dashboard = screen(delegate, SidebarItem::Dashboard);
    return dashboard ? dashboard->findChild<TotalsViewController *>() : nullptr;
}

// Unlike totals(), this does not switch to the dashboard; the caller must have opened it first, or
// the click would go to a table that is not on show.
TableBaseViewController *records(AppDelegate &delegate)
{
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
}

// Accepts null, so a case can pass on a control that may be absent without testing it first.
void click(QWidget *control)
{
    if (control)
        QTest::mouseClick(control, Qt::LeftButton);
}

// The context menu event a right click at `at` brings, as the window system delivers it.
void rightClick(QWidget *widget, QPoint at)
{
    if (!widget)
        return;
    // The event carries the position twice, in the widget's own coordinates and in global ones,
    // because a handler may place its menu by either.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

LineChartViewController *lineChart(AppDelegate &delegate)
{
    return qobject_cast<LineChartViewController *>(screen(delegate, SidebarItem::LineChart));
}

} // namespace

const std::vector<Case> &everyMenuAndPopover()
{
    using B = AppDelegate::TitleBarButton;
    // Built on the first call and kept, so the returned reference stays valid. The functions
    // capture nothing and get the delegate as an argument, so the table can serve any launch.
    static const std::vector<Case> cases{
        {"main menu", [](AppDelegate &d) { click(d.mainMenuButton()); }},
        {"document menu", [](AppDelegate &d) { click(d.titleBarButton(B::Export)); }},
        {"share menu", [](AppDelegate &d) { click(d.titleBarButton(B::Share)); }},
        {"lock message", [](AppDelegate &d) { click(d.titleBarButton(B::Lock)); }},
        {"settings", [](AppDelegate &d) { click(d.titleBarButton(B::Settings)); }},
        {"settings with their currency pick list",
         [](AppDelegate &d) {
             click(d.titleBarButton(B::Settings));
             PopoverController *settings = d.settingsPopover();
             auto *form = settings ? qobject_cast<NWSettingsViewController *>(settings->contentView()) : nullptr;
             if (!form)
                 return;
             // The form must be at its final place before its controls are clicked, so the opening
             // animation is brought to its end.
             if (settings->popoverWindow())
                 settings->popoverWindow()->finishAnimations();
             // The second segment is chosen before the change button is pressed. The settings stay
             // open beneath the pick list, so this case can report two popovers.
             click(form->currencySegment()->segmentButton(1));
             click(form->currencyChangeBtn());
         }},
        {"report panel", [](AppDelegate &d) { click(d.titleBarButton(B::Print)); }},
        {"manual", [](AppDelegate &d) { click(d.titleBarButton(B::Help)); }},
        {"rate list from the main menu",
         [](AppDelegate &d) {
             if (QAction *rates = d.mainMenuAction(QStringLiteral("Exchange Rates...")))
                 rates->trigger();
         }},
        {"dashboard chart menu",
         [](AppDelegate &d) {
             if (TotalsViewController *panel = totals(d))
                 click(panel->menuButton());
         }},
        {"donut context menu",
         [](AppDelegate &d) {
             if (TotalsViewController *panel = totals(d))
                 rightClick(panel->hostView(), panel->hostView()->rect().center());
         }},
        {"bars context menu at their bottom right",
         [](AppDelegate &d) {
             if (TotalsViewController *panel = totals(d)) {
                 // Three pixels in from the corner is the hard spot: in bars of 300 x 200 the
                 // click falls at (297, 197), and a menu unfolding right and down from there has
                 // the least room.
                 QWidget *bars = panel->hostViewB();
                 rightClick(bars, QPoint(bars->width() - 3, bars->height() - 3));
             }
         }},
        {"record editor",
         [](AppDelegate &d) {
             // records() does not change the screen, so the dashboard is brought up here.
             screen(d, SidebarItem::Dashboard);
             if (TableBaseViewController *table = records(d))
                 click(table->addButton());
         }},
        {"category editor",
         [](AppDelegate &d) {
             if (auto *assets = qobject_cast<CategoryViewController *>(screen(d, SidebarItem::AssetCategories)))
                 click(assets->addButtonA());
         }},
        {"category list context menu at its last row",
         [](AppDelegate &d) {
             auto *assets = qobject_cast<CategoryViewController *>(screen(d, SidebarItem::LiabilityCategories));
             QAbstractItemView *list = assets ? assets->tableViewA() : nullptr;
             if (!list || list->model()->rowCount() == 0)
                 return;
             // The last row is the lowest starting point the list offers. Its rectangle is in
             // viewport coordinates, while the event goes to the whole screen's view, so the point
             // is mapped from one to the other.
             const QRect row = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
             rightClick(assets, list->viewport()->mapTo(assets, QPoint(row.right() - 4, row.center().y())));
         }},
        {"tag editor",
         [](AppDelegate &d) {
             if (auto *tags = qobject_cast<MasterDetailViewController *>(screen(d, SidebarItem::CategoryTags)))
                 click(tags->addButtonA());
         }},
        {"a tag's category history, from its last row",
         [](AppDelegate &d) {
             auto *tags = qobject_cast<MasterDetailViewController *>(screen(d, SidebarItem::CategoryTags));
             QListView *master = tags ? tags->tableViewTag() : nullptr;
             if (!master || master->model()->rowCount() == 0)
                 return;
             // Item views take mouse input on their viewport, and visualRect() uses the viewport's
             // coordinates too, so the click goes there and not to the list itself.
             QTest::mouseClick(master->viewport(), Qt::LeftButton, {},
                               master->visualRect(master->model()->index(0, 0)).center());
             // Choosing a tag decides which categories are listed, so events run before the rows
             // are counted.
             QCoreApplication::processEvents();
             QListView *categories = tags->tableViewCategoryA();
             const int rows = categories->model()->rowCount();
             if (rows == 0)
                 return;
             // With three categories this clicks row 2, the lowest, where a popover is likeliest
             // to run past the window's bottom edge.
             QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                               categories->visualRect(categories->model()->index(rows - 1, 0)).center());
         }},
        {"type editor",
         [](AppDelegate &d) {
             if (auto *types = qobject_cast<MasterDetailViewController *>(screen(d, SidebarItem::CategoryTypes)))
                 click(types->addButtonA());
         }},
        {"line chart menu",
         [](AppDelegate &d) {
             if (LineChartViewController *chart = lineChart(d))
                 click(chart->menuButton());
         }},
        {"line chart tag menu",
         [](AppDelegate &d) {
             if (LineChartViewController *chart = lineChart(d))
                 click(chart->tagMenuBtn());
         }},
    };
    return cases;
}

// Runs one opener and returns what it showed, in global coordinates. Menus are recorded by the
// timer while open() may still be running; popovers are recorded afterwards, once they have
// settled. An empty result means nothing appeared in time.
std::vector<Shown> openAndCollect(AppDelegate &delegate, const std::function<void(AppDelegate &)> &open)
{
    QWidget *window = delegate.window();
    std::vector<Shown> shown;
    // A menu opened with exec() runs its own event loop inside open(): it is measured and
    // closed from this timer, which also catches menus shown with popup().
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Menus are top-level windows, so they are looked for across the application, whereas the
        // popovers below are found as children of the main window.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(top);
            if (!menu || !menu->isVisible())
                continue;
            // The first action's text serves as the menu's label. value(0) gives null for a menu
            // without actions, which then gets an empty label.
            shown.push_back({QStringLiteral("menu \"%1\"").arg(menu->actions().value(0) ? menu->actions().value(0)->text() : QString()),
                             menu->geometry()});
            // Hiding the menu ends the loop inside exec(), so open() can return. It also keeps the
            // next tick from recording the same menu again.
            menu->hide();
        }
    });
    // The timer has to run before open() is called, or a menu that blocks in exec() would never be
    // closed.
    poll.start();
    open(delegate);
    const auto popoversShown = [&] {
        int count = 0;
        for (PopoverWindow *popover : window->findChildren<PopoverWindow *>())
            count += popover->isPopoverVisible();
        for (FreePopoverWindow *popover : window->findChildren<FreePopoverWindow *>())
            count += popover->isVisible();
        return count;
    };
    // A menu may already be recorded and hidden by now, so the list is checked as well as the
    // popovers. The outcome of the wait is not used: if it runs out, the list stays empty and the
    // caller reports that.
    testsupport::waitUntil([&] { return !shown.empty() || popoversShown() > 0; }, 10000);
    poll.stop();

    for (PopoverWindow *popover : window->findChildren<PopoverWindow *>()) {
        if (!popover->isPopoverVisible())
            continue;
        // A popover still moving would give a passing rectangle, not the one it comes to rest in.
        popover->finishAnimations();
        const QString what = popover->popoverController() && popover->popoverController()->contentView()
                                 ? QString::fromLatin1(popover->popoverController()->contentView()->metaObject()->className())
                                 : QStringLiteral("popover");
        // A popover is a child widget with a position relative to its parent, so its corner is
        // mapped to global coordinates to match the menus' geometry.
        shown.push_back({what, QRect(popover->mapToGlobal(QPoint(0, 0)), popover->size())});
    }
    for (FreePopoverWindow *popover : window->findChildren<FreePopoverWindow *>())
        if (popover->isVisible())
            shown.push_back({QStringLiteral("free popover"), QRect(popover->mapToGlobal(QPoint(0, 0)), popover->size())});

    // Closed newest first, so that a pick list goes before the form it came from.
    QList<PopoverWindow *> popovers = window->findChildren<PopoverWindow *>();
    // The list holds plain pointers gathered before the closing starts, so the windows must
    // outlive this loop; deferred deletions are delivered only after it.
    for (auto it = popovers.rbegin(); it != popovers.rend(); ++it) {
        if ((*it)->isPopoverVisible() && (*it)->popoverController()) {
            (*it)->popoverController()->forceClosePopover();
            (*it)->finishAnimations();
        }
    }
    QCoreApplication::processEvents();
    // processEvents() does not by itself deliver deletions asked for with deleteLater() at this
    // level. Sending them here keeps closed popovers from turning up in the next case's search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// Formats a rectangle for failure messages: x 10, y 20, width 300 and height 200 read "(10, 20,
// 300 x 200)".
std::string describe(const QRect &rect)
{
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " + std::to_string(rect.width())
         + " x " + std::to_string(rect.height()) + ")";
}

void expectEveryOneInsideTheWindow(AppDelegate &delegate)
{
    // Taken once, in global coordinates like the collected rectangles, so the window must not be
    // moved or resized while the cases run.
    const QRect frame = delegate.window()->frameGeometry();
    for (const Case &c : everyMenuAndPopover()) {
        SCOPED_TRACE(c.name);
        const std::vector<Shown> shown = openAndCollect(delegate, c.open);
        EXPECT_FALSE(shown.empty()) << "nothing showed";
        // Each rectangle must fit as a whole. In a window at (0, 0) of 1280 x 820, a popover at x
        // 1100 that is 200 wide reaches x 1299, past the last column 1279, and fails. The checks
        // do not stop at the first failure, so one run names each case that spills over.
        for (const Shown &s : shown)
            EXPECT_TRUE(frame.contains(s.global))
                << s.kind.toStdString() << " at " << describe(s.global) << " in the window at " << describe(frame);
    }
}

} // namespace overlaycases
