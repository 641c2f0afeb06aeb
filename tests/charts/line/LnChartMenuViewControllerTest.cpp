/*
 * Drives the line chart's settings menu and checks what each action leaves in the preferences, the
 * store and the posted notifications. A test fills the store or the preferences first and then
 * opens a menu, because the controller takes its starting state from them when it is built. Most
 * tests set a control's state and then call the matching handler by hand; the last two type real
 * keys, so the fields' own editing path runs as well. One test without a store compares the drawn
 * hover states of a settings row.
 */
#include "ChartFixture.h"
#include "StoreWaits.h"

#include "charts/line/LnChartMenuViewController.h"
#include "charts/line/LnChartSettingsRowView.h"
#include "widgets/LnChartSettCellView.h"
#include "widgets/NumberFieldMark.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

namespace {

class LnChartMenuTest : public ChartFixture {
protected:
    // The recorded posts are cleared before the menu is built: posts from filling the store do not
    // count, while any made during construction would.
    std::unique_ptr<LnChartMenuViewController> open()
    {
        m_posted.clear();
        return std::make_unique<LnChartMenuViewController>(*m_store);
    }

    // A widget without the property reads as 1.0, so a control never dimmed and one set back to
    // full strength compare equal.
    static double alpha(QWidget *w)
    {
        return w->property("alpha").isValid() ? w->property("alpha").toDouble() : 1.0;
    }

    QVariant lastObject(const QString &name)
    {
        QVariant object;
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_probe, name, [&object](const platform::Notification &n) { object = n.object; });
        return object;
    }

    // Observer key for callbacks a test registers itself, when it needs a notification's object
    // and not only the number of posts.
    QObject m_probe;
};

} // namespace

// With no category stored, building the menu is enough to write the first asset's ID to the
// preferences.
TEST_F(LnChartMenuTest, FirstOpeningChoosesTheFirstCategoryAndMarksIt)
{
    const QLX_CategoryPtr first = addAsset("Cash");
    addAsset("Shares");
    auto menu = open();
    EXPECT_EQ(prefs().stringValue("LnChartAssetCategory"), first->ID());
    LnChartSettCellView *cell = menu->cellAt(menu->assetsTableView(), 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isMarked());
    // The character lies in Unicode's private use area and has a shape only in the icon font, so
    // text and font family are checked together.
    EXPECT_EQ(cell->categorySelected()->text(), QString(QChar(0xF05D)));
    EXPECT_EQ(cell->categorySelected()->font().family(), "FontAwesome");
    EXPECT_FALSE(menu->cellAt(menu->assetsTableView(), 1)->isMarked());
    EXPECT_FALSE(prefs().contains("LnChartLiabilityCategory")); // no liability: nothing written

    // Row 1 is "Shares": the mark has to leave row 0 as it arrives here, and the change is posted
    // once.
    menu->assetRowChosen(1);
    EXPECT_TRUE(menu->cellAt(menu->assetsTableView(), 1)->isMarked());
    EXPECT_FALSE(menu->cellAt(menu->assetsTableView(), 0)->isMarked());
    EXPECT_NE(prefs().stringValue("LnChartAssetCategory"), first->ID());
    EXPECT_EQ(postedCount("LineChartSettingsChange"), 1);
    menu->assetRowChosen(1); // the same name again: nothing changes
    EXPECT_EQ(postedCount("LineChartSettingsChange"), 1);
}

TEST_F(LnChartMenuTest, ControlStatesFollowTheKindAndTheDisplayMode)
{
    addAsset("Cash");
    // Stored before opening, as the menu picks its tab from this value: 1 selects the tab at index
    // 1.
    prefs().setValue("LnChartType", 1);
    auto menu = open();
    EXPECT_EQ(menu->tabBar()->currentIndex(), 1);
    for (QWidget *w : std::initializer_list<QWidget *>{menu->assetsTableView(), menu->liabilitiesTableView(),
                                                       menu->assetLabel(), menu->liabilityLabel()})
        EXPECT_EQ(alpha(w), 0.2);
    // The alpha property and the enabled state are separate, so a list that looks dimmed could
    // still take clicks; both are checked.
    EXPECT_FALSE(menu->assetsTableView()->isEnabled());
    EXPECT_FALSE(menu->liabilitiesTableView()->isEnabled());
    // Asks for the control's own state. The test does not show the menu, so isVisible() would be
    // false whatever the controller did.
    EXPECT_TRUE(menu->stackedChartCtl()->isHidden());

    menu->tabChanged(0);
    EXPECT_EQ(prefs().integerValue("LnChartType"), 0);
    // The goal is switched on first, so that the amount field is known to be enabled before the
    // change display has to disable it.
    menu->nwGoal()->setChecked(true);
    menu->showGoalChanged();
    EXPECT_TRUE(menu->nwGoalAmount()->isEnabled());
    // Segment 1 shows changes instead of values. The goal controls and the stacking switch go off
    // although the goal is still checked, and the currency or percent choice is at full strength.
    menu->chartValueOrChangeCtl()->setSelectedSegment(1);
    menu->displayValueChanged();
    EXPECT_EQ(prefs().boolValue("LnDisplayChanges"), true);
    EXPECT_FALSE(menu->nwGoal()->isEnabled());
    EXPECT_FALSE(menu->nwGoalAmount()->isEnabled());
    EXPECT_FALSE(menu->stackedChartCtl()->isEnabled());
    EXPECT_EQ(alpha(menu->chartCurrencyOrPercentCtl()), 1.0);

    // Kind 2 uses the asset list alone: it comes back to full strength while the liabilities stay
    // dimmed.
    menu->tabChanged(2);
    EXPECT_EQ(alpha(menu->assetsTableView()), 1.0);
    EXPECT_TRUE(menu->assetsTableView()->isEnabled());
    EXPECT_EQ(alpha(menu->liabilitiesTableView()), 0.2);
}

TEST_F(LnChartMenuTest, AgeAndIncomeSuggestAGoal)
{
    auto menu = open();
    QVariant object;
    int goalPosts = 0;
    // Registered after the menu is open, so goalPosts counts only what the handlers below send.
    platform::NotificationCenter::defaultCenter().addObserver(&m_probe, "GoalSettingsChange",
                                                              [&](const platform::Notification &n) {
                                                                  object = n.object;
                                                                  ++goalPosts;
                                                              });
    menu->nwAge()->setText("40");
    menu->nwAgeChanged(); // no income yet: no goal
    // The post goes out even without a goal; an invalid object is how observers learn that there
    // is none.
    EXPECT_EQ(goalPosts, 1);
    EXPECT_FALSE(object.isValid());
    EXPECT_FALSE(m_store->appData()->netWorthGoal());
    EXPECT_EQ(menu->nwSuggestedGoalLabel()->text(), "-");

    menu->nwAnnualIncome()->setText("60000");
    menu->nwAnnualIncomeChanged();
    // The figure fits age times income divided by ten: 40 x 60,000 / 10 = 240,000.
    EXPECT_EQ(menu->nwSuggestedGoalLabel()->text(), "$240,000");
    EXPECT_EQ(prefs().doubleValue("nwGoalAgeAmount"), 240000.0);
    EXPECT_EQ(m_store->appData()->netWorthGoal(), 240000.0);
    EXPECT_EQ(object.toDouble(), 240000.0);

    // setText() does not emit editingFinished and no amount handler is called here, so it is the
    // change of goal type that has to send this amount.
    menu->nwGoalAmount()->setText("$1,000,000");
    menu->nwGoalTypeCtl()->setSelectedSegment(1);
    menu->nwTypeGoalChanged(); // the fixed amount is sent again
    EXPECT_EQ(prefs().integerValue("NWGoalTypeKey"), 1);
    EXPECT_EQ(object.toDouble(), 1000000.0);
    EXPECT_EQ(m_store->appData()->netWorthGoal(), 1000000.0);
    EXPECT_TRUE(menu->nwAge()->isHidden());
}

TEST_F(LnChartMenuTest, StyleControlsPostTheirOwnNotification)
{
    auto menu = open();
    EXPECT_EQ(prefs().integerValue("nwLineWidth"), 1); // written on first opening
    menu->lineWidth()->setSelectedSegment(2);
    menu->lineWidthChanged();
    EXPECT_EQ(prefs().integerValue("nwLineWidth"), 2);
    EXPECT_EQ(postedCount("LineWidth"), 1);
    // A width change has a notification of its own; the general settings one must not go out with
    // it.
    EXPECT_EQ(postedCount("LineChartSettingsChange"), 0);

    menu->showPlotSymbols()->setChecked(false);
    menu->showPlotSymbolsChanged();
    EXPECT_EQ(prefs().boolValue("nwShowSymbols"), false);
    EXPECT_EQ(postedCount("PlotSymbol"), 1);
    // The control for the past period is usable once the trend is on.
    menu->trendCtl()->setChecked(true);
    menu->trendChanged();
    EXPECT_TRUE(menu->pastCtl()->isEnabled());
    EXPECT_EQ(prefs().boolValue("nwShowTrend"), true);
}

TEST_F(LnChartMenuTest, ATagIsAddedOnceAndTheFilterIsAnnounced)
{
    const QLX_TagsPtr tag = m_store->insertNewTag("Home", "", "BLUE");
    auto menu = open();
    ASSERT_EQ(menu->tagTableView()->count(), 1);
    menu->tagRowCheckHandler(0, true);
    // Checking a checked row again leaves its ID in the list once, yet each call posts, hence two
    // posts below.
    menu->tagRowCheckHandler(0, true);
    EXPECT_EQ(m_store->selectedTagIDs(), QStringList{*tag->ID()});
    EXPECT_EQ(prefs().stringListValue("NWFilterIDArrayKey"), QStringList{*tag->ID()});
    EXPECT_EQ(postedCount("TagFilterChanged"), 2);
    menu->tagRowCheckHandler(0, false);
    EXPECT_TRUE(m_store->selectedTagIDs().isEmpty());
    // With one tag only row 0 exists. The call is ignored, so the count stays at 3: two checks and
    // one uncheck.
    menu->tagRowCheckHandler(7, true); // no such row
    EXPECT_EQ(postedCount("TagFilterChanged"), 3);
}

TEST_F(LnChartMenuTest, ANegativeOrUnknownStoredKindReadsAsNetWorth)
{
    prefs().setValue("LnChartType", -3);
    // Each open() builds a new controller that reads the stored value afresh; values below and
    // above the known kinds both fall back to 0.
    EXPECT_EQ(open()->chartDisplayType(), 0);
    prefs().setValue("LnChartType", 12);
    EXPECT_EQ(open()->chartDisplayType(), 0);
}

TEST(LnChartSettingsRowViewTest, HoverRedrawsOnlyOnChange)
{
    LnChartSettingsRowView row;
    row.resize(200, 24);
    // The separator is the bottom pixel line: in a row 24 high it starts at y = 23.
    EXPECT_EQ(row.separatorRect(), QRect(0, 23, 200, 1));
    row.setMouseInside(true);
    EXPECT_TRUE(row.mouseInside());
    const QImage lit = row.grab().toImage();
    row.setMouseInside(false);
    const QImage plain = row.grab().toImage();
    // Halfway along the row and clear of the separator, where the highlight must show.
    EXPECT_NE(lit.pixelColor(100, 10), plain.pixelColor(100, 10));
    EXPECT_EQ(lit.pixelColor(0, 10), plain.pixelColor(0, 10)); // the gradient fades out at the ends
}

// A goal typed as text that is no amount ("abc", "1e400") is marked and changes nothing: the
// goal in the preferences, the archive and the data file stays the last one read.
TEST_F(LnChartMenuTest, AGoalThatIsNotAnAmountIsMarkedAndKeepsTheOldGoal)
{
    // Both values must be stored before opening, or the amount field would not be enabled for
    // typing.
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwShowGoal", true);
    auto menu = open();
    menu->show();
    ASSERT_TRUE(menu->nwGoalAmount()->isEnabled());
    QLineEdit *amount = menu->nwGoalAmount();
    // Replaces the whole text and commits it with Return, as a person would, so the field's
    // editing signals fire.
    auto enter = [amount](const QString &text) {
        amount->setFocus(Qt::OtherFocusReason);
        amount->selectAll();
        QTest::keyClicks(amount, text);
        QTest::keyClick(amount, Qt::Key_Return);
    };
    // A valid goal comes first, so that there is an old value for the bad entries to leave alone.
    enter(QStringLiteral("250000"));
    ASSERT_EQ(prefs().doubleValue("nwGoalAmount"), 250000.0);
    ASSERT_EQ(m_store->appData()->netWorthGoal(), 250000.0);
    EXPECT_FALSE(NumberFieldMark::isShown(amount));

    // Four ways to fail: no digits, a value beyond the range of a double (about 1.8e308), a
    // trailing letter, and digit groups of the wrong size.
    for (const char *typed : {"abc", "1e400", "12x", "1,23,4"}) {
        SCOPED_TRACE(typed);
        enter(QString::fromLatin1(typed));
        // The rejected text stays in the field, where it can be corrected.
        EXPECT_EQ(amount->text(), QString::fromLatin1(typed));
        EXPECT_TRUE(NumberFieldMark::isShown(amount));
        EXPECT_EQ(prefs().doubleValue("nwGoalAmount"), 250000.0);
        EXPECT_EQ(m_store->appData()->netWorthGoal(), 250000.0);
    }
    // The save has to finish before the file is opened, or an older content would be read.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    QFile file(m_store->dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("net_worth_goal").toDouble(), 250000.0);

    // Corrected, the goal is taken and the mark goes.
    enter(QStringLiteral("$1,000,000"));
    EXPECT_FALSE(NumberFieldMark::isShown(amount));
    EXPECT_EQ(m_store->appData()->netWorthGoal(), 1000000.0);
}

// The age is shown in the person's digits, as the amounts beside it; left as shown it
// changes nothing, and an age typed in Latin digits reads as well.
TEST_F(LnChartMenuTest, TheAgeIsShownInThePersonsDigitsAndReadsBack)
{
    // A default-constructed QLocale copies the current default, so this must come before
    // setDefault() below.
    const QLocale savedDefault;
    UserLocale::setOverride(QStringLiteral("ar_EG"));
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    prefs().setValue("NWGoalTypeKey", 0);
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("nwAge", 41);
    auto menu = open();
    menu->show();
    QLineEdit *age = menu->nwAge();
    // Arabic-Indic four and one, for the stored 41.
    EXPECT_EQ(age->text(), QStringLiteral(u"\u0664\u0661"));
    age->setFocus(Qt::OtherFocusReason);
    // Return without an edit: the field must be able to read back the digits it wrote itself.
    QTest::keyClick(age, Qt::Key_Return);
    EXPECT_FALSE(NumberFieldMark::isShown(age));
    EXPECT_EQ(prefs().integerValue("nwAge"), 41);
    age->selectAll();
    QTest::keyClicks(age, QStringLiteral("42"));
    QTest::keyClick(age, Qt::Key_Return);
    EXPECT_FALSE(NumberFieldMark::isShown(age));
    EXPECT_EQ(prefs().integerValue("nwAge"), 42);
    // The menu goes while its own locale still holds; then both locale settings are put back for
    // later tests. The checks above are all EXPECT, so a failed one does not skip this.
    menu.reset();
    UserLocale::setOverride(QStringLiteral("en_US"));
    QLocale::setDefault(savedDefault);
}
