#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class AppDelegate;
class QWidget;

// Every menu and popover of the window, each opened through the control a user opens it
// with, and a check that what shows lies inside the window's frame, on the screen's
// coordinates. Shared by the headless run and the run on the real X display.
namespace overlaycases {

struct Case {
    const char *name;
    std::function<void(AppDelegate &)> open;
};

// The title bar's buttons and menus, the main menu's rate list, the settings with their
// currency pick list, the dashboard's chart menu and context menus, the record editor, the
// category, tag and type editors, the category list's context menu, a tag's category
// history, and the line chart's menus. The data needs a record or more and a category on each side.
const std::vector<Case> &everyMenuAndPopover();

// A menu or popover shown over the window, where it lies on the screen.
struct Shown {
    QString kind;
    QRect global;
};

// Runs `open`, collects every menu (one running its own event loop included) and popover
// it shows, closes them, and returns what showed.
std::vector<Shown> openAndCollect(AppDelegate &delegate, const std::function<void(AppDelegate &)> &open);

// A readable "(x, y, w x h)".
std::string describe(const QRect &rect);

// Opens every case in turn and adds a failure for each that shows nothing, and for each
// menu or popover that does not lie inside the window's frame.
void expectEveryOneInsideTheWindow(AppDelegate &delegate);

} // namespace overlaycases
