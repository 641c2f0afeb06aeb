// The whole main window drawn offscreen, as a new user first sees it: the 40-point title
// bar with its seven buttons and the sidebar of nine. The picture is left in the test
// output folder for a reader.
#include "ShellFixture.h"

#include "shell/NWDashboardSidebarView.h"
#include "widgets/AdaptiveTitleBarWindow.h"

#include <QAbstractButton>
#include <QImage>
#include <QTest>

using MainWindowPicture = ShellFixture;

TEST_F(MainWindowPicture, NewUserSeesTitleBarButtonsAndSidebar)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1200, 760), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();

    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(testsupport::outputPath("mainwindow.png")));

    EXPECT_EQ(window->titleBarView()->height(), 40);
    int titleBarButtons = 0;
    for (QAbstractButton *button : window->titleBarView()->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->size() == QSize(23, 23))
            ++titleBarButtons;
    }
    // The seven tool buttons and the main menu button.
    EXPECT_EQ(titleBarButtons, 8);
    int sidebarButtons = 0;
    for (QAbstractButton *button : delegate.nwSidebar()->findChildren<QAbstractButton *>())
        sidebarButtons += button->isVisible() ? 1 : 0;
    EXPECT_EQ(sidebarButtons, 9);

    // The sidebar's dark grey runs from under the title bar to the bottom edge.
    const QColor sidebar = picture.pixelColor(3, 700);
    EXPECT_LT(sidebar.lightness(), 70);
    EXPECT_GT(picture.pixelColor(3, 20).lightness(), sidebar.lightness()) << "the bar above is lighter";
    // Each title-bar button draws something other than the bar behind it.
    for (QAbstractButton *button : window->titleBarView()->findChildren<QAbstractButton *>()) {
        if (button->size() != QSize(23, 23))
            continue;
        const QImage drawn = button->grab().toImage();
        const QColor corner = picture.pixelColor(button->mapTo(window, QPoint(0, 0)));
        bool differs = false;
        for (int y = 0; y < drawn.height() && !differs; ++y)
            for (int x = 0; x < drawn.width() && !differs; ++x)
                differs = drawn.pixelColor(x, y).alpha() > 0 && drawn.pixelColor(x, y) != corner;
        EXPECT_TRUE(differs) << button->objectName().toStdString();
    }
}
