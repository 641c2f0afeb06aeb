// What stays on screen across a change of look must take the new colours: segmented
// controls, message text set up while the other look was in force, and the command bar's
// images, where a disabled command must stand back from an enabled one in either look.
// And a focus ring belongs to the keyboard: a click elsewhere takes it away.
#include "widgets/CommandBar.h"
#include "widgets/ImageStateButton.h"
#include "widgets/MessageText.h"
#include "widgets/SegmentedControl.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Starts each test in the light look and puts the earlier application palette back, because the
// palette is global to the process and would otherwise leak into later tests.
class LookSwitch : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setPalette(WindowAppearance::lightPalette()); }
    void TearDown() override { QApplication::setPalette(m_saved); }

    // Handles the events that the palette change has queued before returning, so that a grab taken
    // next shows the new look and not a half-applied one.
    static void switchTo(const QPalette &look)
    {
        QApplication::setPalette(look);
        QApplication::processEvents();
    }

    // Filled when the fixture is constructed, which comes before SetUp, so it holds the palette
    // from before the light one was set.
    QPalette m_saved = QApplication::palette();
};

double lightness(const QColor &colour)
{
    return colour.lightnessF();
}

// The lightest and darkest lightness inside `area` of `image`.
std::pair<double, double> lightnessRange(const QImage &image, const QRect &area)
{
    // Starts with the ends swapped, so the first pixel sets both. An area with no pixels would
    // return {1, 0}.
    double low = 1, high = 0;
    // The bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double l = lightness(image.pixelColor(x, y));
            low = std::min(low, l);
            high = std::max(high, l);
        }
    return {low, high};
}

// How far the ink of the image in `area` lies from the bar under it (taken at the area's corner).
double inkContrast(const QImage &image, const QRect &area)
{
    const double bar = lightness(image.pixelColor(area.topLeft()));
    const auto [low, high] = lightnessRange(image, area);
    // The larger of the two distances serves both looks. Dark ink of 0.3 on a bar of 0.9 gives
    // |0.9 - 0.3| = 0.6, and light ink of 0.8 on a bar of 0.2 gives the same 0.6.
    return std::max(std::abs(high - bar), std::abs(bar - low));
}

} // namespace

TEST_F(LookSwitch, SegmentedControlsTakeTheDarkLookWhileShown)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *control = new SegmentedControl({QStringLiteral("None"), QStringLiteral("Amount"), QStringLiteral("Percent")});
    layout->addWidget(control);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // SetUp leaves the light look in force, so each pass is a real change. The second dark pass
    // shows that going back to light has not left anything stuck.
    for (const bool dark : {true, false, true}) {
        switchTo(dark ? WindowAppearance::darkPalette() : WindowAppearance::lightPalette());
        // No segment is chosen by the test, so it relies on a new control having segment 0
        // selected.
        QToolButton *unselected = control->segmentButton(1);
        QToolButton *selected = control->segmentButton(0);
        const QImage off = unselected->grab().toImage();
        const QImage on = selected->grab().toImage();
        // A spot of fill left of the centred label, inside the border.
        const QColor offFill = off.pixelColor(3, off.height() / 2);
        if (dark)
            EXPECT_LT(lightness(offFill), 0.35) << "an unselected segment stays white in the dark look";
        else
            EXPECT_GT(lightness(offFill), 0.75) << "an unselected segment stays dark in the light look";
        // Leaving out 2 pixels on each side keeps the border from counting, so the spread has to
        // come from the label against its fill.
        const auto [low, high] = lightnessRange(off, off.rect().adjusted(2, 2, -2, -2));
        EXPECT_GT(high - low, 0.4) << "the label cannot be told from its segment";
        // Compares the names, which hold 8-bit red, green and blue without alpha, with the
        // highlight of the palette just set.
        EXPECT_EQ(on.pixelColor(3, on.height() / 2).name(),
                  QApplication::palette().color(QPalette::Highlight).name())
            << "the selected segment is not marked in the look's own selection colour";
    }
}

// The text is set once, in the light look, and never again, so only the change of palette can
// bring it the new colours.
TEST_F(LookSwitch, MessageTextSetUpInTheLightLookIsLightOnTheDarkOne)
{
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(320, 90);
    auto *layout = new QVBoxLayout(&host);
    auto *text = new MessageText(&host);
    layout->addWidget(text);
    text->setText(QStringLiteral("Your password could not be read from the keychain 🔑"));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The picture is thrown away. The grab makes the message paint once in the light look, so
    // anything it prepares while painting exists before the switch.
    host.grab();

    switchTo(WindowAppearance::darkPalette());
    const QImage dark = host.grab().toImage();
    // One range answers both questions: in the dark look the lowest value stands for the fill and
    // the highest for the text. In the light look below the roles are swapped.
    const auto [darkLow, darkHigh] = lightnessRange(dark, dark.rect());
    EXPECT_LT(darkLow, 0.3) << "the dark fill is missing";
    EXPECT_GT(darkHigh, 0.75) << "the message keeps the light look's dark text";

    switchTo(WindowAppearance::lightPalette());
    const QImage light = host.grab().toImage();
    const auto [lightLow, lightHigh] = lightnessRange(light, light.rect());
    EXPECT_GT(lightHigh, 0.85);
    EXPECT_LT(lightLow, 0.3) << "the message keeps the dark look's light text";
}

TEST_F(LookSwitch, DisabledCommandBarImagesStandBackFromEnabledOnesInBothLooks)
{
    CommandBar bar;
    bar.resize(300, CommandBar::Height);
    ImageStateButton *remove = bar.addButton(QStringLiteral("Delete"), QStringLiteral("Delete"), 73);
    ImageStateButton *add = bar.addButton(QStringLiteral("Add"), QStringLiteral("Add"), 118, QStringLiteral("AddN"));
    ImageStateButton *edit = bar.addButton(QStringLiteral("Edit"), QStringLiteral("Edit"), 163);
    bar.show();
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    // Only the + stays enabled, as the measure for the two disabled images on either side of it.
    remove->setEnabled(false);
    edit->setEnabled(false);

    for (const bool dark : {false, true}) {
        switchTo(dark ? WindowAppearance::darkPalette() : WindowAppearance::lightPalette());
        const QImage drawn = bar.grab().toImage();
        // Measured anew in each look, since the ink and the bar both change with the palette.
        const double enabled = inkContrast(drawn, add->geometry());
        for (ImageStateButton *disabled : {remove, edit}) {
            const double standingBack = inkContrast(drawn, disabled->geometry());
            // A disabled image must be weaker by more than 0.1 but still visible: if the + has a
            // contrast of 0.6, a disabled one must lie above 0.06 and below 0.5.
            EXPECT_LT(standingBack + 0.1, enabled)
                << (dark ? "dark" : "light") << " look: a disabled image outshines the enabled +";
            EXPECT_GT(standingBack, 0.06) << (dark ? "dark" : "light") << " look: a disabled image is lost";
        }
        // Enabled again, an image reads as strongly as the +.
        edit->setEnabled(true);
        // Needs a new grab, because the earlier picture shows this button disabled.
        const QImage again = bar.grab().toImage();
        EXPECT_NEAR(inkContrast(again, edit->geometry()), enabled, 0.12);
        // Disabled again so that the dark pass starts from the same state as the light one.
        edit->setEnabled(false);
    }
}

TEST(FocusRing, AClickOnAnotherButtonTakesTheRingFromTheOneTheKeyboardReached)
{
    QWidget window;
    window.resize(200, 60);
    auto *dashboard = new ImageStateButton(&window);
    auto *records = new ImageStateButton(&window);
    for (ImageStateButton *button : {dashboard, records}) {
        button->setCheckable(true);
        // With tab focus only, Qt does not move the focus on a click. The ring therefore cannot be
        // expected to go just because the focus went elsewhere.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(48, 48);
        button->setSingleImage(QStringLiteral("AddN"), QStringLiteral("AddR"));
    }
    dashboard->move(4, 4);
    records->move(60, 4);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QColor ring = dashboard->palette().color(QPalette::Highlight);
    const auto ringShown = [&ring](ImageStateButton *button) {
        const QImage drawn = button->grab().toImage();
        // On the ring's left side, half-way down: well clear of the image in the middle.
        const QColor at = drawn.pixelColor(1, drawn.height() / 2);
        // The hue alone is not enough: QColor gives greys a hue of -1, which would pass as near to
        // a ring hue of 5. The saturation bound rules them out.
        return std::abs(at.hue() - ring.hue()) < 12 && at.saturationF() > 0.3;
    };

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(dashboard->hasFocus() || records->hasFocus());
    // Either button may come first in the tab order, so the test asks which one was reached and
    // clicks the other.
    ImageStateButton *reached = dashboard->hasFocus() ? dashboard : records;
    ImageStateButton *other = reached == dashboard ? records : dashboard;
    EXPECT_TRUE(ringShown(reached)) << "Tab shows no ring";

    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->isChecked());
    EXPECT_FALSE(ringShown(reached)) << "the button the keyboard left keeps its ring after a click elsewhere";
    EXPECT_FALSE(ringShown(other)) << "a click shows a ring";

    // The keyboard takes up again from where it was.
    QTest::keyClick(&window, Qt::Key_Tab);
    // Which button the second Tab reaches is left open; what counts is that the one with the focus
    // shows its ring again.
    ImageStateButton *now = dashboard->hasFocus() ? dashboard : records;
    EXPECT_TRUE(ringShown(now));
}
