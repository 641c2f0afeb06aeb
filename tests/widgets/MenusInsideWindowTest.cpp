// Menus lie inside the window they belong to, not only inside the screen: the rule, and a
// menu button at the right end of a small window, opened with a click.
#include "widgets/MenusInsideWindow.h"

#include "TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(MenusInsideWindow, PlacedInsideTheWindowFromWhereItWasOpened)
{
    const QRect window(100, 50, 980, 620); // right 1079, bottom 669
    const struct {
        const char *name;
        QRect menu;
        QRect expected;
    } cases[] = {
        {"inside already", QRect(200, 100, 220, 300), QRect(200, 100, 220, 300)},
        {"past the right edge (a button at the right end)", QRect(1030, 90, 220, 300), QRect(860, 90, 220, 300)},
        {"past the bottom: upwards from the point", QRect(300, 600, 200, 120), QRect(300, 480, 200, 120)},
        {"past the bottom right corner", QRect(1000, 640, 200, 120), QRect(880, 520, 200, 120)},
        {"past the bottom, no room above the point", QRect(300, 100, 200, 600), QRect(300, 70, 200, 600)},
        {"past the left and top edges", QRect(40, 10, 200, 100), QRect(100, 50, 200, 100)},
        {"larger than the window keeps its top left inside", QRect(500, 300, 1200, 800), QRect(100, 50, 1200, 800)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MenusInsideWindow::placedInside(c.menu, window), c.expected) << c.name;
}

// Qt keeps the menu of a button at the right end of a window inside the screen only: it
// hung past the window's edge by most of its width.
TEST(MenusInsideWindow, AMenuButtonAtTheRightEndOpensItsMenuInsideTheWindow)
{
    MenusInsideWindow::install();
    const QRect screen = QApplication::primaryScreen()->geometry();
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(screen.x() + 20, screen.y() + 20, 360, 260);
    auto *button = new QToolButton(&window);
    button->setGeometry(window.width() - 30, 8, 23, 23);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(&window);
    for (const char *item : {"About Quillmere", "Preferences...", "Exchange Rates...", "Report an Issue"})
        menu->addAction(QString::fromLatin1(item));
    button->setMenu(menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_LT(window.geometry().right() + menu->sizeHint().width(), screen.right())
        << "the screen leaves room for the menu past the window";

    QRect shownAt;
    // Seen shown, and closed, from inside the menu's own loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu->isVisible())
            return;
        shownAt = menu->geometry();
        menu->hide();
        poll.stop();
    });
    poll.start(10);
    QTest::mouseClick(button, Qt::LeftButton);
    testsupport::waitUntil([&] { return shownAt.isValid(); }, 10000);
    poll.stop();
    ASSERT_TRUE(shownAt.isValid());
    EXPECT_TRUE(window.frameGeometry().contains(shownAt))
        << shownAt.x() << ", " << shownAt.y() << ", " << shownAt.width() << " x " << shownAt.height();
    // Still hanging from the button, its right edge at the window's.
    EXPECT_EQ(shownAt.right(), window.frameGeometry().right());
    EXPECT_GE(shownAt.top(), button->mapToGlobal(QPoint(0, 0)).y());
}

} // namespace
