#pragma once

#include "ShellFixture.h"

#include <QImage>
#include <QSize>

class AdaptiveTitleBarWindow;
class NWEntryViewController;
class PopoverWindow;
class TableBaseViewController;
class TotalsViewController;

// The real main window on the X server, started over a data file of tests/display/data,
// and a check that a popover shows on the screen what it renders itself. A new popover is
// tested in a few lines: start, open it the way a user does, then
//
//     expectOnScreenAsRendered("name");
//
// which waits for the fade, checks that the popover lies inside the window and compares
// the screen inside the popover's rectangle with the popover's own render.
class PopoverOnScreen : public ShellFixture {
protected:
    static constexpr QSize DefaultWindowSize{1280, 860};

    void SetUp() override;

    // Writes the fixture as the data file (none for an empty name), starts the
    // application and waits until its window is shown, sized and active.
    AdaptiveTitleBarWindow *startWith(const QString &fixture, QSize size = DefaultWindowSize);
    AdaptiveTitleBarWindow *window() const;
    // The dashboard's records table.
    TableBaseViewController *recordsTable();
    // The dashboard's totals panel: its title line, donut and welcome form.
    TotalsViewController *totalsPanel();
    // Shows the screen of a sidebar entry, as its button does, once it is visible.
    QWidget *showScreen(SidebarItem item);
    // Presses `row` of the records table, as a user selects a record.
    void selectRecordRow(int row);

    // The popover shown over the window once its fade has ended, or null when none is
    // within a few seconds.
    PopoverWindow *shownPopover();
    // The record editor in the popover shown, or null when the popover shown is another.
    NWEntryViewController *shownEditor();
    // Ctrl+N pressed where the keyboard is (the window when nothing has it): the new record's
    // editor shown, or null.
    NWEntryViewController *openWithCtrlN();
    // The data file's bytes as they are on the disk now (empty when it cannot be read).
    QByteArray dataFileBytes() const;
    // Restores a backup that was cut short, chosen as the restore's file chooser answers,
    // and waits until the restore has ended (with its message shown).
    void restoreACutOffBackup();
    // See the class comment. `name` names the pictures left in the test output folder
    // (screen and render) when they differ. Where two popovers show at once (a pick list
    // opened from a form), `which` names the one to check.
    void expectOnScreenAsRendered(const char *name, PopoverWindow *which = nullptr);
    // Until every graph waiting for its turn, shown or drawn ahead while hidden, has drawn
    // (within a generous cap); returns whether they did.
    static bool graphsDrawn();
    // A screen (or any widget) of the window: the real screen under it matches its own
    // render, so no part of it was left unpainted.
    void expectWidgetOnScreenAsRendered(QWidget *widget, const char *name);
};

// The same for charts, whose fades and swings are switched off so that what the screen
// shows is final at once.
class ChartOnScreen : public PopoverOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;
};
