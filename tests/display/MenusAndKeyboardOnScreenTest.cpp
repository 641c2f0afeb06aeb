// On the real screen: every menu and popover, opened through its control, lies inside the
// window's frame at the default size and at the smallest, Light and Dark; and the
// keyboard's last steps: Escape closes the welcome form, Tab into the records table shows
// its focus mark and Down selects the first row, and a new record saved with Ctrl+Return
// is the row selected, holding the keyboard.
#include "PopoverOnScreen.h"

#include "ContrastProbe.h"
#include "MenuAndPopoverCases.h"

#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

// One case of the menu test: the size the window starts with, and whether the dark palette is put
// on once it is up.
struct Look {
    QSize size;
    bool dark;
};

// GoogleTest finds this overload through the argument's type and uses it in failure messages, so a
// case reads "980 x 620 dark" instead of raw bytes.
void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.size.width() << " x " << look.size.height() << (look.dark ? " dark" : " light");
}

class MenusAndPopoversOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<Look> {
protected:
    // The palette belongs to the whole application, so a dark case would otherwise hand its
    // colours to the next test in the same process.
    void TearDown() override
    {
        QApplication::setPalette(m_light);
        PopoverOnScreen::TearDown();
    }
    // Read while the fixture is constructed, before the test body can set the dark palette.
    QPalette m_light = QApplication::palette();
};

TEST_P(MenusAndPopoversOnScreen, EveryOneLiesInsideTheWindowsFrame)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json"), GetParam().size), nullptr);
    if (GetParam().dark)
        QApplication::setPalette(WindowAppearance::darkPalette());
    // Global coordinates, like the rectangles it is compared with. It is read once, so the window
    // has to stay where it is while the cases run.
    const QRect frame = window()->frameGeometry();
    for (const overlaycases::Case &c : overlaycases::everyMenuAndPopover()) {
        SCOPED_TRACE(c.name);
        const std::vector<overlaycases::Shown> shown = overlaycases::openAndCollect(*m_delegate, c.open);
        // Without this, a control that opened nothing would pass, since the loop below would have
        // nothing to check.
        EXPECT_FALSE(shown.empty()) << "nothing showed";
        for (const overlaycases::Shown &s : shown)
            EXPECT_TRUE(frame.contains(s.global)) << s.kind.toStdString() << " at " << overlaycases::describe(s.global)
                                                  << " in the window at " << overlaycases::describe(frame);
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndLooks, MenusAndPopoversOnScreen,
                         ::testing::Values(Look{QSize(1280, 860), false}, Look{QSize(980, 620), false},
                                           Look{QSize(980, 620), true}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             // Gives names such as 980x620Dark. The look has to be part of the
                             // name because 980 x 620 occurs twice and test names must be unique.
                             return std::to_string(info.param.size.width()) + "x"
                                  + std::to_string(info.param.size.height()) + (info.param.dark ? "Dark" : "Light");
                         });

class KeyboardOnScreen : public PopoverOnScreen {
protected:
    // The key goes to whatever holds the keyboard, so a wrong focus shows up as a failure. The
    // assertion leaves only this helper; the calling test runs on.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Walks there with real Tab presses, at most 40, so a focus chain that misses the target ends
    // in false instead of looping forever. A target that already has the focus gets no key.
    static bool tabTo(QWidget *target)
    {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            if (!QApplication::focusWidget())
                return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == target;
    }
};

TEST_F(KeyboardOnScreen, EscapeClosesTheWelcomeForm)
{
    m_preferences->remove(QStringLiteral("ShowStartForm"));
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json"), QSize(980, 620)), nullptr);
    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    auto *panel = dashboard->view()->findChild<TotalsViewController *>();
    ASSERT_NE(panel, nullptr);
    // The popover may not exist yet on the first polls, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return panel->firstStartSFBPopover() && panel->firstStartSFBPopover()->isVisible();
    }));
    // The form is measured at its final place and size, not partway through its opening.
    panel->firstStartSFBPopover()->finishAnimations();
    const QRect form(panel->firstStartSFBPopover()->popoverWindow()->mapToGlobal(QPoint(0, 0)),
                     panel->firstStartSFBPopover()->popoverWindow()->size());
    EXPECT_TRUE(window()->frameGeometry().contains(form)) << overlaycases::describe(form);
    press(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !panel->firstStartSFBPopover()->isVisible(); }));
}

TEST_F(KeyboardOnScreen, TabShowsTheTablesMarkDownSelectsTheFirstRowAndASavedRecordKeepsTheKeyboard)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json"), QSize(980, 620)), nullptr);
    TableBaseViewController *table = recordsTable();
    HoverTableView *rows = table->tableView();
    // Nothing is selected yet, so row 0 further down can only come from the Down key.
    ASSERT_EQ(rows->selectedRow(), -1);
    // A known starting point outside the table, so that the Tab key itself has to bring the focus
    // in.
    m_delegate->sidebarButton(SidebarItem::Dashboard)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(rows));
    ASSERT_TRUE(rows->showsFocusMark());
    // The mark on the screen: the table's left edge takes the look's accent.
    const QColor accent = table->palette().color(QPalette::Active, QPalette::Highlight);
    // The pixels come from the screen, not from the widget, so the painted mark needs time to get
    // there.
    QTest::qWait(100);
    const QImage screen = ContrastProbe::grabScreen(rows->viewport());
    screen.save(testsupport::outputPath(QStringLiteral("records-table-focus-mark.png")));
    const QColor edge = screen.pixelColor(1, screen.height() / 2);
    // The three channel differences are summed: 15, 10 and 20 make 45 and pass, while 20 in each
    // makes 60 and fails.
    EXPECT_LT(std::abs(edge.red() - accent.red()) + std::abs(edge.green() - accent.green())
                  + std::abs(edge.blue() - accent.blue()),
              60)
        << edge.name().toStdString() << " where the mark is, the accent " << accent.name().toStdString();
    press(Qt::Key_Down);
    EXPECT_EQ(rows->selectedRow(), 0);

    // A new record from the keyboard alone: it is the row selected, and keeps the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    NWEntryViewController *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    // Noted while the editor is open, because this year and month are how the saved record is
    // found in the store afterwards.
    const int year = editor->model().selectedYear(), month = editor->model().selectedMonth();
    // No field is clicked first: the figure lands in whichever one the editor gave the keyboard
    // to.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4200"));
    press(Qt::Key_Tab);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !table->EditNWRecordPopover() || !table->EditNWRecordPopover()->shown();
    }));
    const QLX_NWLogPtr saved = m_store->nwLogWithYear(year, month);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(table->getSelectedNWLogItem(), saved);
    EXPECT_EQ(QApplication::focusWidget(), rows);
    // Being selected is not enough in this small window: some part of the row must also be
    // scrolled into view.
    EXPECT_TRUE(rows->viewport()->rect().intersects(rows->visualRect(rows->model()->index(rows->selectedRow(), 0))));
}

} // namespace
