// The dark look on the real screen: every text of the four list screens, the settings
// popover (open while the look changes to dark and back, and opened again), the title bar and the record
// editor stands out from what lies under it, and the look that follows the desktop takes
// a dark desktop palette.
#include "ContrastProbe.h"
#include "PopoverOnScreen.h"

#include "charts/line/LineChartViewController.h"
#include "charts/pie/PieChartMenuViewController.h"
#include "plot/GraphDrawTurns.h"
#include "plot/GraphHostView.h"
#include "records/NWEntryViewController.h"
#include "records/TableBaseViewController.h"
#include "shell/ContentScreenController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/SegmentedControl.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

class DarkAppearanceOnScreen : public PopoverOnScreen {
protected:
    void TearDown() override
    {
        PopoverOnScreen::TearDown();
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    }

    NWSettingsViewController *openSettings()
    {
        m_delegate->titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
        EXPECT_NE(shownPopover(), nullptr);
        return m_delegate->settingsPopover()
                   ? qobject_cast<NWSettingsViewController *>(m_delegate->settingsPopover()->contentView())
                   : nullptr;
    }

    void closeSettings()
    {
        m_delegate->titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !m_delegate->settingsPopover() || !m_delegate->settingsPopover()->shown();
        }));
    }
};

TEST_F(DarkAppearanceOnScreen, EveryTextStandsOutFromItsBackground)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json")), nullptr);

    // Switched to Dark while the settings are open: the open popover turns dark at once.
    NWSettingsViewController *form = openSettings();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->appearanceSegment()->segmentButton(2), Qt::LeftButton);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    ContrastProbe::expectReadable(m_delegate->settingsPopover()->popoverWindow(), "dark-settings-switched");
    closeSettings();
    form = openSettings();
    ASSERT_NE(form, nullptr);
    ContrastProbe::expectReadable(m_delegate->settingsPopover()->popoverWindow(), "dark-settings-reopened");
    closeSettings();

    // The title bar's main menu lines against the bar.
    QWidget *menu = window()->findChild<QToolButton *>(QStringLiteral("titleBar:MainMenu"));
    ASSERT_NE(menu, nullptr);
    {
        const QImage picture = ContrastProbe::settledPicture(window());
        picture.save(testsupport::outputPath(QStringLiteral("dark-title-bar.png")));
        const ContrastProbe::TextArea lines{QRect(menu->mapTo(window(), QPoint(0, 0)), menu->size()),
                                            QStringLiteral("main menu lines")};
        const ContrastProbe::Reading reading = ContrastProbe::read(picture, lines);
        EXPECT_GE(reading.difference(), ContrastProbe::MinimumDifference)
            << "lines L* " << reading.text << " on the bar's L* " << reading.background;
    }

    const std::pair<SidebarItem, const char *> lists[] = {{SidebarItem::AssetCategories, "dark-assets"},
                                                          {SidebarItem::LiabilityCategories, "dark-liabilities"},
                                                          {SidebarItem::CategoryTags, "dark-tags"},
                                                          {SidebarItem::CategoryTypes, "dark-types"}};
    for (const auto &[item, name] : lists)
        ContrastProbe::expectReadable(showScreen(item), name);

    showScreen(SidebarItem::Dashboard);
    selectRecordRow(2);
    QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
    PopoverWindow *editor = shownPopover();
    ASSERT_NE(editor, nullptr);
    ContrastProbe::expectReadable(editor, "dark-record-editor");
}

// Dark and back to the light desktop while the settings are open, with the password fields
// in use: every caption takes the light look's text colour again, none stays near-white.
TEST_F(DarkAppearanceOnScreen, TheOpenSettingsFollowASwitchBackToALightDesktop)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    NWSettingsViewController *form = openSettings();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return form->pwdCheck()->isEnabled(); }));
    QTest::mouseClick(form->pwdCheck(), Qt::LeftButton);
    ASSERT_TRUE(form->pwdCheck()->isChecked());
    QTest::mouseClick(form->appearanceSegment()->segmentButton(2), Qt::LeftButton);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    ContrastProbe::expectReadable(m_delegate->settingsPopover()->popoverWindow(), "dark-settings-password");
    QTest::mouseClick(form->appearanceSegment()->segmentButton(0), Qt::LeftButton);
    ASSERT_FALSE(WindowAppearance::isDark(QApplication::palette()));
    ContrastProbe::expectReadable(m_delegate->settingsPopover()->popoverWindow(), "system-settings-after-dark");
}

// How far the ink of a command-bar image lies from the bar under it, on the screen.
double imageContrast(const QImage &picture, QWidget *button, QWidget *window)
{
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const double bar = QColor(picture.pixel(area.topLeft())).lightnessF();
    double farthest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            farthest = std::max(farthest, std::abs(QColor(picture.pixel(x, y)).lightnessF() - bar));
    return farthest;
}

TEST_F(DarkAppearanceOnScreen, SegmentedControlsAndCommandBarImagesFollowALiveSwitch)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json")), nullptr);
    const auto disabledStandsBack = [this](const char *look) {
        showScreen(SidebarItem::Dashboard);
        TableBaseViewController *table = recordsTable();
        ASSERT_FALSE(table->editButton()->isEnabled());
        const QImage picture = ContrastProbe::settledPicture(window());
        picture.save(testsupport::outputPath(QStringLiteral("%1-command-bar.png").arg(QLatin1String(look))));
        const double enabled = imageContrast(picture, table->addButton(), window());
        for (QWidget *disabled : {static_cast<QWidget *>(table->editButton()), static_cast<QWidget *>(table->deleteButton())})
            EXPECT_LT(imageContrast(picture, disabled, window()) + 0.1, enabled)
                << look << ": a disabled command-bar image outshines the enabled +";
    };
    // Every page with segmented controls is built in the light look first.
    showScreen(SidebarItem::PieChart);
    showScreen(SidebarItem::LineChart);
    disabledStandsBack("light");

    NWSettingsViewController *form = openSettings();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->appearanceSegment()->segmentButton(2), Qt::LeftButton);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    closeSettings();
    disabledStandsBack("dark");

    const auto probeSegments = [](QWidget *root, const char *name) {
        const QList<SegmentedControl *> controls = root->findChildren<SegmentedControl *>();
        EXPECT_FALSE(controls.isEmpty()) << name;
        // A choice that does not apply now is disabled and meant to stand back.
        for (SegmentedControl *control : controls)
            if (control->isVisible() && control->isEnabled())
                ContrastProbe::expectReadable(control, name);
    };
    // The dashboard's range control and the pie page's label choice, shown since before the switch.
    for (const auto &[item, name] : {std::pair{SidebarItem::Dashboard, "dark-switched-dashboard-segments"},
                                     std::pair{SidebarItem::PieChart, "dark-switched-pie-segments"},
                                     std::pair{SidebarItem::LineChart, "dark-switched-line-segments"}})
        probeSegments(showScreen(item), name);

    // The choices in the donut's and the line chart's settings popovers, opened in the new look.
    auto *line = qobject_cast<LineChartViewController *>(showScreen(SidebarItem::LineChart));
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line->menuButton(), Qt::LeftButton);
    ASSERT_NE(shownPopover(), nullptr);
    probeSegments(line->menuPopover()->popoverWindow(), "dark-switched-line-settings-segments");
    QTest::mouseClick(line->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !line->menuPopover(); }));
    showScreen(SidebarItem::Dashboard);
    TotalsViewController *totals = totalsPanel();
    ASSERT_NE(totals, nullptr);
    QTest::mouseClick(totals->menuButton(), Qt::LeftButton);
    ASSERT_NE(shownPopover(), nullptr);
    probeSegments(totals->menuPopover()->popoverWindow(), "dark-switched-donut-settings-segments");
}

// The two dark texts mended last: the year under each bar of the dashboard's bar chart, and
// the chosen segment of the donut menu's label choice while that choice does not apply
// (disabled, still showing what is chosen). Each stands 40 L* from its ground, as the
// screen shows it.
TEST_F(DarkAppearanceOnScreen, TheBarChartsYearsAndTheDonutMenusFixedChoiceRead)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    ApplicationAppearance::shared().setChoice(ApplicationAppearance::Dark);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    showScreen(SidebarItem::Dashboard);
    TotalsViewController *totals = totalsPanel();
    ASSERT_NE(totals, nullptr);
    GraphHostView *bars = totals->hostViewB();
    ASSERT_TRUE(bars && bars->isVisible());
    ASSERT_TRUE(graphsDrawn());

    const QImage picture = ContrastProbe::settledPicture(window());
    picture.save(testsupport::outputPath("dark-bar-chart-years.png"));
    int years = 0;
    for (const GraphScene::Text &text : bars->scene().texts) {
        if (text.owner != QLatin1String("x"))
            continue;
        ++years;
        const ContrastProbe::TextArea area{QRect(bars->mapTo(window(), text.rect.toAlignedRect().topLeft()),
                                                 text.rect.toAlignedRect().size()),
                                           QStringLiteral("bar chart year ") + text.text};
        const ContrastProbe::Reading reading = ContrastProbe::read(picture, area);
        EXPECT_GE(reading.difference(), ContrastProbe::MinimumDifference)
            << area.what.toStdString() << ": text " << reading.text << " L*, ground " << reading.background << " L*";
    }
    EXPECT_GT(years, 0) << "the bar chart shows no year";

    QTest::mouseClick(totals->menuButton(), Qt::LeftButton);
    ASSERT_NE(shownPopover(), nullptr);
    QWidget *popover = totals->menuPopover()->popoverWindow();
    auto *menu = popover->findChild<PieChartMenuViewController *>();
    ASSERT_NE(menu, nullptr);
    // Assets and liabilities: the label choice does not apply.
    QTest::mouseClick(menu->pieChartContentTypeCtl()->segmentButton(0), Qt::LeftButton);
    SegmentedControl *fixed = menu->amountDisplayMOdeCtl();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !fixed->isEnabled(); }));
    QToolButton *chosen = fixed->segmentButton(fixed->selectedSegment());
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->isChecked());
    const QImage menuPicture = ContrastProbe::settledPicture(popover);
    menuPicture.save(testsupport::outputPath("dark-donut-menu-fixed-choice.png"));
    const QRect inner = QRect(chosen->mapTo(popover, QPoint(0, 0)), chosen->size()).adjusted(2, 2, -2, -2);
    const ContrastProbe::Reading reading =
        ContrastProbe::read(menuPicture, {inner, QStringLiteral("fixed choice ") + chosen->text()});
    EXPECT_GE(reading.difference(), ContrastProbe::MinimumDifference)
        << chosen->text().toStdString() << ": text " << reading.text << " L*, ground " << reading.background << " L*";
}

} // namespace
