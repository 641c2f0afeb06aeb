/*
 * Checks that the pie chart settings menu shows stored preferences, falls back to defaults for
 * values it has no segment for, and writes changes back. A menu is built on the fixture's
 * preferences, so a test stores its values before constructing it. The change handlers are then
 * called directly, and the results are read from the controls, the preferences and the posted
 * notifications.
 */
#include "../line/ChartFixture.h"

#include "charts/pie/PieChartMenuViewController.h"
#include "widgets/SegmentedControl.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>

namespace {

using PieSettings = ChartFixture;

// The widget must already carry a QGraphicsOpacityEffect: the cast is unchecked and the pointer is
// dereferenced at once.
double opacityOf(QWidget *w)
{
    return static_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())->opacity();
}

TEST_F(PieSettings, FirstOpeningShowsTheDefaultsWithTheLabelControlDimmed)
{
    PieChartMenuViewController menu(prefs());
    EXPECT_EQ(menu.pieChartContentTypeCtl()->selectedSegment(), 0);
    EXPECT_EQ(menu.amountDisplayMOdeCtl()->selectedSegment(), 1);
    EXPECT_FALSE(menu.amountDisplayMOdeCtl()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(menu.amountDisplayMOdeCtl()), 0.7);
    EXPECT_TRUE(menu.displayCategoryNameCtl()->isChecked());
    EXPECT_EQ(menu.colorSchemeCtl()->selectedSegment(), 0);
}

TEST_F(PieSettings, StoredValuesBeyondTheControlsShowTheDefaults)
{
    prefs().setValue("PieDisplayType", 3.0);
    prefs().setValue("PieLabelType", 3.0);
    prefs().setValue("NameInLabel", false);
    prefs().setValue("ChartColorScheme", 1.0);
    PieChartMenuViewController menu(prefs());
    EXPECT_EQ(menu.pieChartContentTypeCtl()->selectedSegment(), 0);
    EXPECT_EQ(menu.amountDisplayMOdeCtl()->selectedSegment(), 1);
    EXPECT_TRUE(menu.amountDisplayMOdeCtl()->isEnabled()) << "an unknown content leaves the control as built";
    EXPECT_FALSE(menu.displayCategoryNameCtl()->isChecked());
    EXPECT_EQ(menu.colorSchemeCtl()->selectedSegment(), 1);
}

TEST_F(PieSettings, EachChangeIsStoredFirstThenAnnounced)
{
    PieChartMenuViewController menu(prefs());
    std::optional<double> storedWhenPosted;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "PieChartSettingsChange", [&](const auto &) {
        // Reading the preference inside the observer proves the order: 1.0 is seen here only if it
        // was stored before the post.
        storedWhenPosted = prefs().doubleValue("PieDisplayType");
    });
    menu.contentModeChanged(1);
    EXPECT_EQ(storedWhenPosted, 1.0);
    EXPECT_TRUE(menu.amountDisplayMOdeCtl()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(menu.amountDisplayMOdeCtl()), 1.0);
    menu.categoryDisplayModeChanged(2);
    EXPECT_EQ(prefs().doubleValue("PieLabelType"), 2.0);
    menu.displayNameModeChanged(false);
    EXPECT_EQ(prefs().boolValue("NameInLabel"), false);
    EXPECT_EQ(postedCount("PieChartSettingsChange"), 3);

    m_posted.clear();
    menu.colorSchemeChanged(1);
    EXPECT_EQ(m_posted, QStringList{"ColorSchemaSettingsChange"});
    EXPECT_EQ(prefs().doubleValue("ChartColorScheme"), 1.0);
    // The observer captures locals by reference, so it is removed before they go out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

} // namespace
