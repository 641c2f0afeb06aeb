// A change between the light and dark looks reaches what is already open: list rows, an
// open popover's box and the main menu's lines take the new colours at once; and the look
// that follows the desktop honours its colour-scheme preference.
#include "widgets/ApplicationAppearance.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/MainMenuButton.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Preference = platform::DesktopColorScheme::Preference;

// Restores the application palette a test changed.
class PaletteSwitch : public ::testing::Test {
protected:
    // Puts the palette back even when an assertion ended the test early. No starting look is set
    // here, so a test that needs one sets it itself.
    void TearDown() override { QApplication::setPalette(m_saved); }
    QPalette m_saved = QApplication::palette();
};

double lightnessOf(const QColor &colour)
{
    return colour.lightnessF();
}

} // namespace

TEST_F(PaletteSwitch, ListRowsAndTheirTextFollowTheLook)
{
    // Set before the list is built and decorated, so that both start with light colours which the
    // later switch must replace.
    QApplication::setPalette(WindowAppearance::lightPalette());
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *list = new QListView(&host);
    layout->addWidget(list);
    QStringListModel model({QStringLiteral("Maison à Lyon 🏠"), QStringLiteral("Girokonto"), QStringLiteral("Brokerage")});
    list->setModel(&model);
    GenericTableRowDecorator::install(list);
    host.resize(300, 200);
    host.show();
    // Selects the second row and leaves the first one plain, so that the pixel read from the first
    // is ordinary row background and not the selection fill.
    list->selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);

    QApplication::setPalette(WindowAppearance::darkPalette());
    // Lets the queued palette and repaint events run before the viewport is grabbed.
    QApplication::processEvents();
    const QImage rows = list->viewport()->grab().toImage();
    // visualRect answers in viewport coordinates, which is why the viewport is grabbed and not the
    // whole list.
    const QRect first = list->visualRect(model.index(0, 0));
    // Under the text at the row's far right: the row's own background.
    EXPECT_LT(lightnessOf(rows.pixelColor(first.right() - 2, first.center().y())), 0.3) << "the row stays white";
    // Reads the palette's active group and not a pixel, so the result does not depend on whether
    // the test window is active.
    EXPECT_GT(lightnessOf(list->palette().color(QPalette::Active, QPalette::HighlightedText)), 0.7)
        << "a selected row's text keeps the light look's dark text";

    QApplication::setPalette(WindowAppearance::lightPalette());
    QApplication::processEvents();
    // The row rectangle from before still applies, as only colours have changed since the first
    // grab.
    const QImage light = list->viewport()->grab().toImage();
    EXPECT_GT(lightnessOf(light.pixelColor(first.right() - 2, first.center().y())), 0.8);
    EXPECT_LT(lightnessOf(list->palette().color(QPalette::Active, QPalette::HighlightedText)), 0.3);
}

// The popover is opened once and stays open across the switch, so the new fill cannot come from
// showing it again.
TEST_F(PaletteSwitch, AnOpenPopoverTakesTheNewLookAtOnce)
{
    QApplication::setPalette(WindowAppearance::lightPalette());
    QWidget window;
    window.resize(500, 400);
    auto *anchor = new QLabel(QStringLiteral("anchor"), &window);
    anchor->setGeometry(200, 20, 60, 20);
    window.show();
    auto *content = new QLabel(QStringLiteral("Appearance"));
    content->resize(200, 80);
    PopoverController popover(content);
    popover.setDefaultPropertiesItemEdit();
    // Without an animation the popover's state can be checked directly after the call that shows
    // it.
    popover.setAnimates(false);
    popover.showRelativeToRect(anchor->rect(), anchor, 3);
    ASSERT_TRUE(popover.shown());
    // Establishes that the box did start light; without this the dark check below would not prove
    // a change.
    EXPECT_GT(lightnessOf(popover.color()), 0.8);

    QApplication::setPalette(WindowAppearance::darkPalette());
    QApplication::processEvents();
    EXPECT_LT(lightnessOf(popover.color()), 0.3) << "the box keeps the light fill until reopened";
    // The content is checked as well as the box, since light text has to arrive together with the
    // dark fill.
    EXPECT_GT(lightnessOf(content->palette().color(QPalette::WindowText)), 0.7);
    // Closed while the window and the anchor it was shown against still exist.
    popover.forceClosePopover();
}

TEST_F(PaletteSwitch, TheMainMenuLinesAreDrawnInTheBarsTextColour)
{
    QWidget bar;
    bar.resize(80, 40);
    auto *button = new MainMenuButton(&bar);
    // The sampling below counts on this height of 23.
    button->setGeometry(20, 8, 23, 23);
    bar.show();
    for (const QPalette &look : {WindowAppearance::lightPalette(), WindowAppearance::darkPalette()}) {
        QApplication::setPalette(look);
        QApplication::processEvents();
        // The row is scaled from the 23 high button to the picture's height: 23 rows give
        // int(12.0) - 1 = 11, the middle of 0 to 22, and a picture of 46 rows gives 24 - 1 = 23.
        const QImage drawn = button->grab().toImage();
        // The middle line crosses the centre of the button.
        const QColor line = drawn.pixelColor(drawn.width() / 2, int(12 * drawn.height() / 23.0) - 1);
        EXPECT_LT(std::abs(lightnessOf(line) - lightnessOf(look.color(QPalette::WindowText))), 0.25)
            << "dark look: " << WindowAppearance::isDark(look);
    }
}

// An explicit choice wins over both platform palette and preference. The system choice returns a
// palette only when the preference contradicts the platform's: light with a preference for dark
// gives dark, while dark with the same preference gives none.
TEST(ApplicationAppearanceChoice, TheDesktopsPreferenceTurnsThePlatformPalette)
{
    const QPalette light = WindowAppearance::lightPalette();
    const QPalette dark = WindowAppearance::darkPalette();
    struct Case {
        int choice;
        QPalette platform;
        Preference preference;
        std::optional<bool> dark; // none: the platform's own palette stands
    } const cases[] = {
        {ApplicationAppearance::Dark, light, Preference::NoPreference, true},
        {ApplicationAppearance::Light, dark, Preference::Dark, false},
        {ApplicationAppearance::System, light, Preference::NoPreference, std::nullopt},
        {ApplicationAppearance::System, dark, Preference::NoPreference, std::nullopt},
        {ApplicationAppearance::System, light, Preference::Dark, true},
        {ApplicationAppearance::System, dark, Preference::Dark, std::nullopt},
        {ApplicationAppearance::System, dark, Preference::Light, false},
        {7, light, Preference::Dark, true}, // an unknown choice follows the desktop
    };
    for (const Case &c : cases) {
        const std::optional<QPalette> chosen = ApplicationAppearance::paletteFor(c.choice, c.platform, c.preference);
        // Whether a palette is returned is compared first, and a mismatch ends the test. The
        // expected value is therefore dereferenced below only when there is one.
        ASSERT_EQ(chosen.has_value(), c.dark.has_value()) << c.choice << " " << int(c.preference);
        if (chosen)
            EXPECT_EQ(WindowAppearance::isDark(*chosen), *c.dark) << c.choice << " " << int(c.preference);
    }
    EXPECT_EQ(platform::DesktopColorScheme::fromPortalValue(1), Preference::Dark);
    EXPECT_EQ(platform::DesktopColorScheme::fromPortalValue(2), Preference::Light);
    EXPECT_EQ(platform::DesktopColorScheme::fromPortalValue(0), Preference::NoPreference);
    // A number outside the known values reads as no preference, the same as 0.
    EXPECT_EQ(platform::DesktopColorScheme::fromPortalValue(9), Preference::NoPreference);
}

TEST_F(PaletteSwitch, FollowingTheDesktopHandsTheApplicationBackToThePlatformPalette)
{
    ApplicationAppearance &appearance = ApplicationAppearance::shared();
    // Dark is forced first so that the return to the system choice has an explicit palette to
    // undo.
    appearance.setChoice(ApplicationAppearance::Dark);
    EXPECT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    appearance.setChoice(ApplicationAppearance::System);
    // The resolve mask records which roles were set explicitly. With no bit set, the platform's
    // palette supplies every colour.
    EXPECT_EQ(QApplication::palette().resolveMask(), 0u) << "an explicit palette would not follow the desktop";
}
