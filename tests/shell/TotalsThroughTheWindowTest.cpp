// A user with thirty months of records opens the application: the dashboard's right pane
// shows the totals panel (title line, donut, bars) in place of a placeholder. Its donut
// turns only for its own gestures, its settings button toggles the settings popover, a
// goal change saves the data file quietly, and the welcome popover is offered once. A
// picture is left in the test output folder for a reader.
#include "ScopedFileSizeLimit.h"
#include "StoreWaits.h"
#include "ShellFixture.h"

#include "charts/pie/PieChartMenuViewController.h"
#include "shell/NWTrackedHyperlinkView.h"
#include "plot/BarPlot.h"
#include "reports/CSVImportPanelVC.h"
#include "widgets/FileChooser.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "shell/DashboardController.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsTitleField.h"
#include "platform/WindowLiveResize.h"
#include "shell/TotalsViewController.h"
#include "shell/TotalsWelcomeView.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWColoredRotationView.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SegmentedControl.h"
#include "widgets/ZududerGraphHost.h"
#include "StoreWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

// Rotation notifications carry degrees while the pie keeps its start angle in radians: a posted 90
// is expected to move the angle by Pi / 2.
constexpr double Pi = 3.141592653589793;

class TotalsThroughTheWindow : public ShellFixture {
protected:
    // Plot animation is switched off for these tests because they read start angles, radii and
    // slice middles straight after an event, without waiting for a plot to come to rest.
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
    }

    // Launches on the thirty records in a 1200 × 760 window and answers the totals panel.
    TotalsViewController *launchOnThirtyRecords()
    {
        // Records and currency are saved before the launch so that the application starts from a
        // complete data file. The dollar sign in amounts such as $60,400 further down comes from
        // this currency. An empty string from the save stands for no error.
        writeThirtyRecords();
        m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
        EXPECT_EQ(testsupport::saveAndWait(*m_store), QString());
        AppDelegate &delegate = launch();
        AdaptiveTitleBarWindow *window = delegate.window();
        window->setFrame(QRect(0, 0, 1200, 760), false);
        // The checks here are EXPECT_ because ASSERT_ returns without a value and cannot be used
        // in a function that answers a pointer. A failed launch therefore reaches the caller,
        // which has to test the panel for null.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        return totals(delegate);
    }

    // Null comes back in two cases: the dashboard's controller is of another type, or its view has
    // no totals panel among its descendants. The panel is looked up anew at each call, so after a
    // relaunch this finds the new one.
    static TotalsViewController *totals(AppDelegate &delegate)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? dashboard->view()->findChild<TotalsViewController *>() : nullptr;
    }

    // Closing starts an animation, which is ended at once so that the popover is out of the way
    // before a test clicks in the window or grabs it. The popover may not exist yet when the panel
    // is asked, hence the null check.
    static void closeWelcome(TotalsViewController *panel)
    {
        panel->closeWelcomeView();
        if (panel->firstStartSFBPopover())
            panel->firstStartSFBPopover()->finishAnimations();
        QCoreApplication::processEvents();
    }

    // The message is recognised by its opening words among the labels in the window, and hidden
    // labels are passed over. An empty answer means no failure is on screen, so tests can both
    // wait for a message and check that there is none.
    static QString failureShown(QWidget *window)
    {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith("The data could not be saved"))
                return label->text();
        return QString();
    }
};

TEST_F(TotalsThroughTheWindow, TheRightPaneShowsTheTitleLineDonutAndBarsNotAPlaceholder)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    closeWelcome(panel);

    // The newest record: assets 293,500, liabilities 153,900.
    const QString title = panel->titleField()->text();
    EXPECT_TRUE(title.startsWith("Net worth:  ")) << title.toStdString();
    // The net worth is the difference of the other two figures: 293,500 − 153,900 = 139,600.
    // Checking the three together shows that they come from the same record.
    EXPECT_TRUE(title.contains("139,600") && title.contains("293,500") && title.contains("153,900"))
        << title.toStdString();
    EXPECT_EQ(panel->pieChart()->recordCount(), 3);
    EXPECT_GT(panel->pieChart()->pieRadius(), 40.0);
    // This goes through the labels at any depth in the panel, so a leftover placeholder would be
    // found even inside a nested view.
    for (QLabel *label : panel->findChildren<QLabel *>())
        EXPECT_NE(label->text(), "Totals") << "no placeholder left";
    // Thirty months from April 2023: the bars of 2023, 2024 and 2025.
    ASSERT_NE(panel->barChart(), nullptr);
    EXPECT_TRUE(panel->barChart()->isVisible());
    EXPECT_GT(panel->barChart()->width(), panel->hostView()->width()) << "the bars take the wider part";
    // Nine months of 2023, twelve of 2024 and nine of 2025 make up the thirty, with one bar for a
    // year.
    EXPECT_EQ(panel->barChart()->model().visibleDataArray().size(), 3);

    QWidget *window = panel->window();
    const QImage picture = window->grab().toImage();
    EXPECT_TRUE(picture.save(testsupport::outputPath("dashboard-totals.png")));
    // The assets slice's green shows in the middle of its slice.
    const PlotDrawContext context = panel->hostView()->graph().drawContext(panel->hostView()->rect());
    // The answer is optional, so it is asserted before use; a slice index with no middle to give
    // would end the test here and not at a dereference.
    const std::optional<QPointF> middle = panel->pieChart()->sliceMiddle(1, context);
    ASSERT_TRUE(middle);
    // The slice's middle is in the plot area's coordinates. It is mapped to the window and not to
    // the chart because the picture was grabbed from the window.
    const QPoint at = panel->hostView()->plotAreaPointToView(*middle, window).toPoint();
    const QColor seen = picture.pixelColor(at);
    // The margin leaves room for shading while ruling out grey and white, where green equals red:
    // with a red of 100, a green of 141 passes and 140 fails.
    EXPECT_GT(seen.green(), seen.red() + 40) << seen.name().toStdString();
}

TEST_F(TotalsThroughTheWindow, TheSettingsButtonOpensThenClosesItsPopoverAndTheDonutFollowsIt)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    QTest::mouseClick(panel->menuButton(), Qt::LeftButton);
    ASSERT_NE(panel->menuPopover(), nullptr);
    // The popover opens with an animation, so it is settled before its state and contents are
    // read.
    settle(panel->menuPopover());
    EXPECT_TRUE(panel->menuPopover()->shown());
    auto *menu = qobject_cast<PieChartMenuViewController *>(panel->menuPopover()->contentView());
    ASSERT_NE(menu, nullptr);
    // The mode is changed through the menu's own handler, with no event processing afterwards: the
    // donut's model and its slices have to follow within the call.
    menu->contentModeChanged(1);
    EXPECT_EQ(panel->donutModel().pieChartType(), 1);
    EXPECT_EQ(panel->pieChart()->recordCount(), 1) << "one asset category";

    QTest::mouseClick(panel->menuButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Two outcomes count as closed: the panel has let go of the popover, or still holds it but no
    // longer shows it. The null test has to come first.
    EXPECT_TRUE(!panel->menuPopover() || !panel->menuPopover()->shown());
}

TEST_F(TotalsThroughTheWindow, TheDonutTurnsOnlyForItsOwnPanelsRotationAndItsOwnHostsDrags)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    PieChart *pie = panel->pieChart();
    // Angles are compared with this starting value and not with zero, since the rotation is kept
    // in the preferences and the donut need not start at zero.
    const double start = pie->startAngle();
    // The "view" entry names the rotation view that was turned. The panel has to compare it with
    // its own base view, because the notification centre is shared and other senders post under
    // the same name.
    center().post("PieRotation", 90.0, {{"view", platform::notificationObject(panel->totalsBaseView())}});
    EXPECT_NEAR(pie->startAngle() - start, Pi / 2, 1e-9);

    // Another screen's rotation view, and another screen's donut host.
    NWColoredRotationView elsewhere;
    center().post("PieRotation", 90.0, {{"view", platform::notificationObject(&elsewhere)}});
    ZududerGraphHost otherHost;
    // Pressing at x 200 and dragging to x 10 is a real movement, so a panel that failed to check
    // the sender would turn its donut and miss the angle expected below.
    for (const char *type : {"mouseDown", "mouseDragged", "mouseUp"})
        center().post("ZududerMouseHit", platform::notificationObject(&otherHost),
                      {{"type", type}, {"x", type == QString("mouseDown") ? 200.0 : 10.0}, {"y", 10.0}, {"button", 0}});
    // The total is still the first quarter turn: neither the other view's 90 degrees nor the other
    // host's drag was added.
    EXPECT_NEAR(pie->startAngle() - start, Pi / 2, 1e-9);

    // A drag over this donut's own host, a quarter turn about its centre.
    const QSizeF area = panel->hostView()->plotAreaRect().size();
    // The centre is taken from the plot area's size, so the points posted below are relative to
    // that area and not to the host widget.
    const double cx = area.width() / 2, cy = area.height() / 2;
    auto post = [&](const char *type, double x, double y) {
        center().post("ZududerMouseHit", platform::notificationObject(panel->hostView()),
                      {{"type", type}, {"x", x}, {"y", y}, {"button", 0}});
    };
    // Going from 50 right of the centre to 50 along y from it sweeps a quarter circle. Added to
    // the earlier Pi / 2, that makes Pi. The tolerance is wider than for the posted rotation
    // because this angle is worked out from points.
    post("mouseDown", cx + 50, cy);
    post("mouseDragged", cx, cy + 50);
    EXPECT_NEAR(pie->startAngle() - start, Pi, 1e-4);
    post("mouseUp", cx, cy + 50);
    EXPECT_FALSE(panel->isDragging());
    // The preference is read after the release, when the turned angle has to be stored. A value
    // that was never written reads as 0 here and fails the comparison unless the angle itself is
    // 0.
    EXPECT_NEAR(m_preferences->doubleValue("earningsRotation").value_or(0), pie->startAngle(), 1e-5);
}

TEST_F(TotalsThroughTheWindow, AGoalChangeWithAnAmountSavesQuietlyAndWithoutOneSavesNothing)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    // Wide enough for the whole line: a narrower one drops the goal's distance first.
    panel->window()->resize(1600, 860);
    QCoreApplication::processEvents();
    m_preferences->setValue("nwShowGoal", true);
    m_preferences->setValue("NWGoalTypeKey", 1);
    m_preferences->setValue("nwGoalAmount", 200000.0);
    // With the data file gone, its return is the sign that a save took place, and its absence the
    // sign that none did.
    ASSERT_TRUE(QFile::remove(dataFilePath()));
    const int reloads = postedCount("dataReFetched");

    // Without an amount the notification still has to refresh the title: 200,000 − 139,600 leaves
    // $60,400 to the goal.
    center().post("GoalSettingsChange");
    EXPECT_TRUE(panel->titleField()->text().endsWith("Distance from your goal:  $60,400"))
        << panel->titleField()->text().toStdString();
    // The order gives a wrongly started save every chance to show: queued events run first, then
    // pending writes finish, then their completions are delivered. Only after that does the
    // missing file prove anything.
    QCoreApplication::processEvents();
    m_store->waitForPendingSaves();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(dataFilePath())) << "no amount, nothing to save";

    center().post("GoalSettingsChange", 200000.0);
    // The progress view is looked for right after the post, with no events processed, so it has to
    // be put up within the notification's handler.
    ProgressHUD *hud = panel->findChild<ProgressHUD *>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "Saving ...");
    // The progress view is searched for again at each turn and the earlier pointer is left alone,
    // since the view goes away when the save ends. Both conditions are needed: the file may be
    // there before the view has gone.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(dataFilePath()) && !panel->findChild<ProgressHUD *>(); }));
    // A quiet save leaves the reload count where it was before both posts; the goal change must
    // not make the application fetch its data again.
    EXPECT_EQ(postedCount("dataReFetched"), reloads);
    EXPECT_TRUE(failureShown(panel->window()).isEmpty());
}

TEST_F(TotalsThroughTheWindow, AFailedGoalSaveIsShownAndStillReloadsNothing)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    const int reloads = postedCount("dataReFetched");
    {
        // Files cannot grow past ten bytes while this object lives, so writing the data file
        // fails. The pending save is waited for inside the block, because once the limit is lifted
        // the write could succeed.
        ScopedFileSizeLimit full{rlim_t(10)};
        ASSERT_TRUE(full.isActive());
        center().post("GoalSettingsChange", 250000.0);
        m_store->waitForPendingSaves();
    }
    // The failure reaches the window through the event loop some time after the write has ended,
    // so it is waited for and not read at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !failureShown(panel->window()).isEmpty(); }));
    EXPECT_EQ(postedCount("dataReFetched"), reloads);
}

TEST_F(TotalsThroughTheWindow, TheWelcomeIsOfferedOnceAndUncheckingItKeepsItAwayNextStart)
{
    m_preferences->remove("ShowStartForm"); // a new user's
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    // The form shows a turn after its pattern is read.
    ASSERT_TRUE(testsupport::waitUntil([panel] { return panel->firstStartSFBPopover() != nullptr; }));
    panel->firstStartSFBPopover()->finishAnimations();
    EXPECT_TRUE(panel->firstStartSFBPopover()->isVisible());
    TotalsWelcomeView *welcome = panel->startupView();
    EXPECT_TRUE(welcome->harrowfenHyperlink()->text().contains("quillmere.org/desktop/"));
    // A click flips the box. With no stored preference it starts out checked, so one click
    // unchecks it, and the choice is stored at once, before the form is closed.
    welcome->showOnStartCtl()->click();
    EXPECT_EQ(m_preferences->boolValue("ShowStartForm"), false);
    QTest::mouseClick(welcome->closeButton(), Qt::LeftButton);
    panel->firstStartSFBPopover()->finishAnimations();
    EXPECT_FALSE(panel->firstStartSFBPopover()->isVisible());
    // Later layouts of this run offer nothing more.
    panel->window()->resize(1100, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->firstStartSFBPopover()->isVisible());

    // The first application is torn down before the second is launched, so the second start knows
    // of the unchecked box only through the preferences.
    m_delegate.reset();
    AppDelegate &again = launch();
    again.window()->setFrame(QRect(0, 0, 1200, 760), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.window()));
    TotalsViewController *second = totals(again);
    ASSERT_NE(second, nullptr);
    // The flag is true although this run has put up no form: a user who opted out is treated as
    // one who has already seen it, and the popover is not even created.
    EXPECT_TRUE(second->welcomeScreenAlreadyShown());
    EXPECT_EQ(second->firstStartSFBPopover(), nullptr);
}

TEST_F(TotalsThroughTheWindow, SliceAndBarPopoversTakeTurnsAndBothChartsPrintAndCopy)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    ZududerGraphHost *host = panel->hostView();
    const PlotDrawContext context = host->graph().drawContext(host->rect());
    const std::optional<QPointF> middle = panel->pieChart()->sliceMiddle(1, context);
    ASSERT_TRUE(middle);
    // This time the point is mapped to the host itself, since the mouse events are sent to that
    // widget and take its coordinates.
    const QPoint at = host->plotAreaPointToView(*middle, host).toPoint();
    QTest::mouseMove(host, at);
    QTest::mouseClick(host, Qt::LeftButton, {}, at);
    ASSERT_NE(panel->pointAnnotationPopover(), nullptr);
    settle(panel->pointAnnotationPopover());
    auto *content = qobject_cast<NSPLotPointAnnotationController *>(panel->pointAnnotationPopover()->contentView());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->amountCtl()->text().contains("293,500")) << content->amountCtl()->text().toStdString();
    EXPECT_TRUE(content->monthCtl()->text().contains("Assets"));

    // A bar's popover takes the place of the slice's, and the other way round.
    TotalsBarChart *bars = panel->barChart();
    const auto *netWorth = dynamic_cast<const BarPlot *>(bars->graph().plotWithIdentifier("NW_BAR_PLOT"));
    ASSERT_NE(netWorth, nullptr);
    // Bars are counted from zero, so index 2 is the third year, 2025. The rectangle is in plot
    // area coordinates and its centre is mapped to the chart before the click.
    const std::optional<QRectF> bar = netWorth->barRect(2, bars->graph().drawContext(bars->rect()));
    ASSERT_TRUE(bar);
    QTest::mouseClick(bars, Qt::LeftButton, {}, bars->plotAreaPointToView(bar->center(), bars).toPoint());
    ASSERT_NE(bars->valuePopover(), nullptr);
    // The slice's popover has to be released, not just hidden, and already by the time the click
    // returns.
    EXPECT_EQ(panel->pointAnnotationPopover(), nullptr);
    // The point found earlier still lies on the assets slice, because the donut has been neither
    // turned nor resized since.
    QTest::mouseClick(host, Qt::LeftButton, {}, at);
    EXPECT_NE(panel->pointAnnotationPopover(), nullptr);
    EXPECT_EQ(bars->valuePopover(), nullptr);

    panel->printPieChart();
    // A file that does not exist has size 0, so this one check covers both a missing and an empty
    // print. The file is then removed so that the bar chart's print cannot pass on the pie's
    // output.
    EXPECT_GT(QFileInfo(printedPdfPath()).size(), 0);
    ASSERT_TRUE(QFile::remove(printedPdfPath()));
    panel->printBarChart();
    EXPECT_GT(QFileInfo(printedPdfPath()).size(), 0);
    // The clipboard is emptied before each copy, so the image found afterwards comes from that
    // copy and not from an earlier one.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(panel->copyPieChart());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    QApplication::clipboard()->clear();
    ASSERT_TRUE(panel->copyBarChart());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
}

} // namespace

TEST_F(TotalsThroughTheWindow, InASmallWindowTheTotalsLineKeepsTheWholeNetWorth)
{
    // The store's data is fetched first because the currency and the goal are set on the object
    // that appData() answers.
    m_store->getApplicationData();
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    const QLX_CategoryPtr house = m_store->insertNewAssetCategory("House", QString());
    const QLX_CategoryPtr loan = m_store->insertNewLiabilityCategory("Mortgage", QString());
    QLX_NWLogPtr record = m_store->insertNewNWLog();
    record->setYear(2025);
    record->setMonth(11);
    // A category log is tied to its category by ID and carries the same year and month as the
    // record it goes into.
    auto log = [](const QLX_CategoryPtr &category, double value) {
        auto l = std::make_shared<QLX_CategoryLog>();
        l->setCategoryID(category->ID());
        l->setYear(2025);
        l->setMonth(11);
        l->setValue(value);
        return l;
    };
    record->setAssetLogs({log(house, 2500000)});
    record->setLiabilityLogs({log(loan, 1842501)});
    // The totals are set by hand beside the logs and have to agree with them: 2,500,000 −
    // 1,842,501 = 657,499, the figure the title is checked for.
    record->setAssets(2500000);
    record->setLiabilities(1842501);
    record->setNw(657499);
    m_store->appData()->setNetWorthGoal(5000000);
    // Showing the goal makes the line longer, so that in a window 980 wide the fitting has to give
    // something up, and it must not be the net worth.
    m_preferences->setValue("nwShowGoal", true);
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 980, 620), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    TotalsViewController *panel = totals(delegate);
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    TotalsTitleField *field = panel->titleField();
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->text().startsWith("Net worth:  $657,499")) << field->text().toStdString();
    // Drawn from inside the field's left edge: nothing of the figure is cut.
    const double width = TotalsTitleLine::measureWithFonts(field->runs(), field->pointSize());
    EXPECT_LE(width, field->width()) << field->text().toStdString();
    window->grab().save(testsupport::outputPath("totals-line-980.png"));

    // The window's edge dragged out and back in steps: the line keeps its size while the
    // drag goes on and is fitted to the width the drag ends at, as a fresh fit is.
    for (const QSize end : {QSize(1500, 820), QSize(980, 620), QSize(1240, 700)}) {
        SCOPED_TRACE(end.width());
        // Each drag starts where the last one ended. From 980 to 1500 the ten steps are 52 wide:
        // 1032, 1084 and so on up to exactly 1500.
        const QSize start = window->size();
        const float sizeBefore = field->pointSize();
        platform::WindowLiveResize *live = platform::WindowLiveResize::of(window);
        bool draggedThroughout = true;
        for (int step = 1; step <= 10; ++step) {
            window->resize(start + (end - start) * step / 10);
            QCoreApplication::processEvents();
            // One step at which the drag had already ended spoils the comparison below, so the
            // flag stays false from then on.
            draggedThroughout = draggedThroughout && live->isResizing();
        }
        // (A machine too busy to keep the steps together ends the drag between them.)
        if (draggedThroughout)
            EXPECT_EQ(field->pointSize(), sizeBefore) << "fitted during the drag";
        // No release is sent: a pause in the resizing is what ends the drag, so the test waits for
        // that before it looks at the fitted size.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !live->isResizing(); }, 10000));
        // The result of this wait is not used. If the fit never comes, the comparison that follows
        // fails and prints both sizes.
        testsupport::waitUntil([&] {
            return field->pointSize()
                   == TotalsTitleLine::fittedSize(field->runs(), field->width(), &TotalsTitleLine::measureWithFonts);
        }, 10000);
        EXPECT_EQ(field->pointSize(),
                  TotalsTitleLine::fittedSize(field->runs(), field->width(), &TotalsTitleLine::measureWithFonts));
        EXPECT_LE(TotalsTitleLine::measureWithFonts(field->runs(), field->pointSize()), field->width());
    }
}

// The goal lives in the data file and in the preferences. A CSV file carries no goal, and a
// backup may carry none; neither takes away the one the user set: through an export, an
// import, a backup and a restore, the panel, the preferences and the file keep 300,000.
TEST_F(TotalsThroughTheWindow, TheGoalSurvivesAnExportAnImportABackupAndARestore)
{
    TotalsViewController *panel = launchOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    closeWelcome(panel);
    panel->window()->resize(1600, 860);
    QCoreApplication::processEvents();
    AppDelegate *delegate = m_delegate.get();
    ASSERT_NE(delegate, nullptr);
    m_preferences->setValue("nwShowGoal", true);
    m_preferences->setValue("NWGoalTypeKey", 1);

    // As the line chart's settings set it: into the archive and the preferences, then a save.
    m_store->appData()->setNetWorthGoal(300000.0);
    m_preferences->setValue("nwGoalAmount", 300000.0);
    center().post("GoalSettingsChange", 300000.0);
    // The progress view goes when the save has ended; until then the file read by the first check
    // might not hold the goal.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->findChild<ProgressHUD *>(); }));

    // Compares the goal in the four places it can be lost from: the title, the preferences, the
    // store in memory and the file on disk. A missing value reads as 0 and so fails. The distance
    // is 300,000 − 139,600 = 160,400.
    const auto expectGoalEverywhere = [&](const char *step) {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        // The newest record's net worth is 139,600.
        EXPECT_TRUE(panel->titleField()->text().endsWith("Distance from your goal:  $160,400"))
            << panel->titleField()->text().toStdString();
        EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount").value_or(0), 300000.0);
        EXPECT_EQ(m_store->appData()->netWorthGoal().value_or(0), 300000.0);
        QFile file(dataFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("net_worth_goal").toDouble(), 300000.0);
    };
    expectGoalEverywhere("set");

    const QString csv = m_folder.filePath("export.csv");
    const QString backup = m_folder.filePath("backup.json");
    // The choosers below hold this variable by reference, so assigning a path decides what the
    // next dialog answers. It has to be set before the step that opens the dialog.
    QString chosen;
    FileChooser::setSave([&](QWidget *, const QString &, const QString &) { return chosen; });
    FileChooser::setOpen([&](QWidget *, const QString &) { return chosen; });
    delegate->setOpenFileChooser([&](QWidget *, const QString &) { return chosen; });

    chosen = csv;
    delegate->exportToCSV();
    // The export is written on the store's writer: the file lands a moment later.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(csv); }));
    expectGoalEverywhere("export");

    delegate->importFromCSV();
    auto *importPanel = delegate->window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(importPanel, nullptr);
    importPanel->chooseButton()->click();
    // This wait also ends at once if no reading was started, which is why the imported model is
    // asserted next.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !importPanel->isReading(); }));
    ASSERT_NE(importPanel->importedModel(), nullptr);
    // The count is taken before the click because notifications add up over the whole test; the
    // import is over when the count has grown past this value.
    const int imports = postedCount("CSVImporterImport");
    importPanel->importButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("CSVImporterImport") > imports; }, 20000));
    expectGoalEverywhere("import");

    chosen = backup;
    delegate->backupClick();
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(backup); }));
    expectGoalEverywhere("backup");

    // The chosen path still names the backup, so the restore reads back what was written a moment
    // ago.
    center().post("RestoreAllQUILLData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate->restoring(); }, 20000));
    expectGoalEverywhere("restore");

    // A backup that carries no goal (made before one was set) keeps the user's as well.
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Only the goal's key is taken out; the records stay, so the restore has a full backup to work
    // on. The file is closed after writing so that its contents are on disk before the restore
    // opens it.
    root.remove("net_worth_goal");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    file.close();
    center().post("RestoreAllQUILLData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate->restoring(); }, 20000));
    // The expected values are unchanged: an absent goal must be read as nothing to apply, not as
    // zero or as an order to clear the stored one.
    expectGoalEverywhere("restore of a backup without a goal");
}
