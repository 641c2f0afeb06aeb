// Start-up and shut-down: first-run defaults, the two launch branches, the window frame,
// the rate timer, the store's load error, the appearance setting and the keychain items.
#include "ShellFixture.h"
#include "platform/IdleTurns.h"

#include "platform/ImageMemory.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/NWDashboardSidebarView.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ModalOverlay.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <optional>

namespace {
const QStringList FirstRunKeys = {"nwShowGoal",    "nwGoalAmount", "NWGoalTypeKey", "nwShowTrend",      "nwPastRecords",
                                  "nwFutureRecords", "TrendLine",  "TrendPeriod",   "TrendPeriodPreKey"};
} // namespace

using Launch = ShellFixture;

TEST_F(Launch, FirstRunWritesTheNineChartDefaultsToDisk)
{
    AppDelegate &delegate = makeDelegate();
    EXPECT_TRUE(delegate.setInitialDefaults());

    // Read back through a second reader of the same file: the values reach the disk within a
    // few turns of the event loop, with no flush asked for.
    const auto written = [&] { return platform::Preferences(m_preferences->fileName()).contains("TrendPeriodPreKey"); };
    ASSERT_TRUE(testsupport::waitUntil(written));
    platform::Preferences disk(m_preferences->fileName());
    EXPECT_EQ(disk.boolValue("nwShowGoal"), true);
    EXPECT_EQ(disk.doubleValue("nwGoalAmount"), 2500000.0);
    EXPECT_EQ(disk.integerValue("NWGoalTypeKey"), 1);
    EXPECT_EQ(disk.boolValue("nwShowTrend"), true);
    EXPECT_EQ(disk.integerValue("nwPastRecords"), 24);
    EXPECT_EQ(disk.integerValue("nwFutureRecords"), 12);
    EXPECT_EQ(disk.boolValue("TrendLine"), true);
    EXPECT_EQ(disk.integerValue("TrendPeriod"), 5);
    EXPECT_EQ(disk.integerValue("TrendPeriodPreKey"), 5);
}

TEST_F(Launch, LaterRunsWriteNoDefaultEvenWhenKeysAreMissing)
{
    m_preferences->setValue("nwShowGoal", false);
    m_preferences->setValue("nwGoalAmount", 10.0);
    AppDelegate &delegate = launch();
    EXPECT_FALSE(delegate.setInitialDefaults());
    EXPECT_EQ(m_preferences->boolValue("nwShowGoal"), false);
    EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 10.0);
    for (const QString &key : FirstRunKeys.mid(2))
        EXPECT_FALSE(m_preferences->contains(key)) << key.toStdString();
}

TEST_F(Launch, WithoutAPasswordTheWindowIsBuiltAndTheDashboardShown)
{
    AppDelegate &delegate = launch();

    EXPECT_FALSE(delegate.pwdWinDisplayed());
    EXPECT_TRUE(delegate.initializedAfterPwd());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    for (auto which : {AppDelegate::TitleBarButton::Lock, AppDelegate::TitleBarButton::Settings,
                       AppDelegate::TitleBarButton::InfoAbout, AppDelegate::TitleBarButton::Share,
                       AppDelegate::TitleBarButton::Export, AppDelegate::TitleBarButton::Print,
                       AppDelegate::TitleBarButton::Help}) {
        ASSERT_NE(delegate.titleBarButton(which), nullptr);
        EXPECT_TRUE(delegate.titleBarButton(which)->isVisible());
    }
    ContentScreenController *dashboard = delegate.controller(SidebarItem::Dashboard);
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(delegate.currentView(), dashboard->view());
    EXPECT_TRUE(delegate.sidebarButton(SidebarItem::Dashboard)->isChecked());
    auto *split = dynamic_cast<DashboardController *>(dashboard);
    ASSERT_NE(split, nullptr);
    EXPECT_NE(qobject_cast<TableBaseViewController *>(split->tableBaseView()), nullptr) << "the records table is in";

    EXPECT_EQ(postedCount("dataReFetched"), 1);
    ASSERT_NE(m_store->appData(), nullptr);

    ASSERT_NE(delegate.exRateTimer(), nullptr);
    EXPECT_TRUE(delegate.exRateTimer()->isActive());
    EXPECT_EQ(delegate.exRateTimer()->interval(), 600 * 1000);
    EXPECT_FALSE(delegate.exRateTimer()->isSingleShot());
}

// The window's first frame goes to the screen before the dashboard's panes are built; they
// follow at once, or when the archive is in, unless the user has picked another screen.
TEST_F(Launch, TheDashboardIsBuiltAfterTheFirstFrameUnlessAnotherScreenWasPicked)
{
    writeThirtyRecords();
    struct Case {
        const char *name;
        std::optional<SidebarItem> picked;
    };
    // The comparison is being made ahead in idle turns from the archive's arrival: picked
    // first, it shows whatever of it is made, and the rest is made in its place.
    for (const Case c : {Case{"nothing picked", std::nullopt}, Case{"asset categories picked first", SidebarItem::AssetCategories},
                         Case{"the comparison picked first", SidebarItem::Compare}}) {
        SCOPED_TRACE(c.name);
        // The archive is in before the keychain answers, so the window opens with nothing
        // left to wait for but its first frame.
        m_keychain.setHoldingAnswers(true);
        AppDelegate &delegate = makeDelegate();
        delegate.start();
        // A keychain slower than the start finds the window shown with its content hidden.
        ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.window()->isVisible(); }));
        EXPECT_FALSE(delegate.window()->contentView()->isVisible());
        waitForLoad();
        m_keychain.setHoldingAnswers(false);
        m_keychain.releaseAnswers();
        // The answer alone, no frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ASSERT_FALSE(delegate.readingThePassword());
        EXPECT_TRUE(delegate.window()->contentView()->isVisible());
        EXPECT_TRUE(delegate.dashboardPending());
        EXPECT_EQ(delegate.controller(SidebarItem::Dashboard), nullptr) << "nothing built before the first frame";
        if (c.picked)
            delegate.sidebarButton(*c.picked)->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.dashboardPending(); }));
        QCoreApplication::processEvents();
        platform::IdleTurns::finishAll();
        EXPECT_FALSE(delegate.dashboardPending());
        const SidebarItem shown = c.picked.value_or(SidebarItem::Dashboard);
        ContentScreenController *screen = delegate.controller(shown);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(delegate.currentView(), screen->view());
        EXPECT_TRUE(screen->view()->isVisible());
        EXPECT_TRUE(delegate.sidebarButton(shown)->isChecked());
        if (c.picked) {
            EXPECT_EQ(delegate.controller(SidebarItem::Dashboard), nullptr) << "the picked screen stays";
            // Laid out where pages show: past the sidebar, flush with the other three sides.
            const QRect place(QPoint(NWDashboardSidebarView::Width, 0),
                              delegate.mainView()->size() - QSize(NWDashboardSidebarView::Width, 0));
            EXPECT_EQ(screen->view()->geometry(), place);
            // The dashboard comes at its own button's press.
            delegate.sidebarButton(SidebarItem::Dashboard)->click();
            QCoreApplication::processEvents();
            ContentScreenController *dashboard = delegate.controller(SidebarItem::Dashboard);
            ASSERT_NE(dashboard, nullptr);
            EXPECT_TRUE(dashboard->view()->isVisible());
            EXPECT_FALSE(screen->view()->isVisible());
            EXPECT_EQ(dashboard->view()->geometry(), place);
        }
        m_delegate.reset();
    }
}

namespace {
// What the window holds when any of its widgets first paints.
struct FirstPaintLook : QObject {
    QWidget *window = nullptr;
    bool painted = false;
    bool contentShown = false;
    bool lockShown = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!painted && event->type() == QEvent::Paint && widget && widget->window() == window) {
            painted = true;
            contentShown = window->findChild<QWidget *>(QStringLiteral("windowContent"))->isVisible();
            lockShown = delegateLockShown();
        }
        return false;
    }
    std::function<bool()> delegateLockShown;
};
} // namespace

// The window's first frame is never an empty window: without a password marked as stored the
// window shows a few turns after the start, by when the keychain's prompt answer has put its
// content in; where the lock view is expected it shows at once, the lock view in its first frame.
TEST_F(Launch, TheFirstFrameShowsTheContentOrTheLockView)
{
    struct Case {
        const char *name;
        bool passwordMarked;
    };
    for (const Case c : {Case{"no password", false}, Case{"a password marked as stored", true}}) {
        SCOPED_TRACE(c.name);
        if (c.passwordMarked) {
            storePassword(QStringLiteral("secret"));
            m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        }
        AppDelegate &delegate = makeDelegate();
        FirstPaintLook look;
        look.delegateLockShown = [&] { return delegate.modalOverlay() && delegate.modalOverlay()->isShown(); };
        qApp->installEventFilter(&look);
        delegate.start();
        look.window = delegate.window();
        EXPECT_EQ(delegate.window()->isVisible(), c.passwordMarked) << "shown within the start";
        ASSERT_TRUE(testsupport::waitUntil([&] { return look.painted; }));
        EXPECT_EQ(look.contentShown, !c.passwordMarked);
        EXPECT_EQ(look.lockShown, c.passwordMarked);
        qApp->removeEventFilter(&look);
        waitForLoad();
        m_delegate.reset();
    }
}

// The dashboard's first paint keeps a picture of each of its graphs: it shows only once the
// memory for the window's images has been readied in idle turns, not while that runs (its
// pictures would land on fresh memory), and the window keeps its look meanwhile.
TEST_F(Launch, TheDashboardShowsOnceTheMemoryForItsImagesIsReady)
{
    writeThirtyRecords();
    m_keychain.setHoldingAnswers(true);
    AppDelegate &delegate = makeDelegate();
    // A larger preparation than the window's own, under way as the window opens (the
    // window's is then not started): several idle turns long. (Memory an earlier window left
    // ready would serve instead.)
    platform::ImageMemory::releasePrepared();
    platform::ImageMemory::prepare(QSize(2048, 1024));
    ASSERT_TRUE(platform::ImageMemory::preparing());
    delegate.start();
    waitForLoad();
    m_keychain.setHoldingAnswers(false);
    m_keychain.releaseAnswers();
    // A loop that waits between events, as the application's own does: it has idle turns.
    bool preparingWhenShown = false;
    int waitsWhenShown = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!delegate.controller(SidebarItem::Dashboard))
            return;
        preparingWhenShown = platform::ImageMemory::preparing();
        waitsWhenShown = delegate.dashboardMemoryWaits();
        loop.quit();
    });
    tick.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(delegate.dashboardPending());
    // Where the system hands pages over slowly (a host busy with other work) the memory can
    // take longer than the dashboard waits for it: then, and only then, it shows meanwhile.
    if (preparingWhenShown)
        EXPECT_GT(waitsWhenShown, AppDelegate::ImageMemoryWaitTurns);
    ContentScreenController *dashboard = delegate.controller(SidebarItem::Dashboard);
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->view()->isVisible());
}

TEST_F(Launch, WithAPasswordTheButtonsWaitButTheStoreLoadsAndTheTimerRuns)
{
    storePassword("secret");
    AppDelegate &delegate = launch();

    EXPECT_TRUE(delegate.pwdWinDisplayed());
    EXPECT_FALSE(delegate.initializedAfterPwd());
    EXPECT_EQ(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), nullptr);
    EXPECT_EQ(delegate.controller(SidebarItem::Dashboard), nullptr);
    EXPECT_FALSE(delegate.window()->contentView()->isVisible());

    EXPECT_EQ(postedCount("dataReFetched"), 1);
    EXPECT_NE(m_store->appData(), nullptr);
    ASSERT_NE(delegate.exRateTimer(), nullptr);
    EXPECT_TRUE(delegate.exRateTimer()->isActive());
    EXPECT_EQ(delegate.exRateTimer()->interval(), 600 * 1000);

    // After the right password the window is built once and every view loads.
    delegate.initAfterPwdCompleted();
    EXPECT_TRUE(delegate.initializedAfterPwd());
    EXPECT_NE(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), nullptr);
    EXPECT_EQ(delegate.currentView(), delegate.controller(SidebarItem::Dashboard)->view());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    EXPECT_EQ(postedCount("dataReFetched"), 2);
}

TEST_F(Launch, AnEmptyOrUnreadablePasswordCountsAsNoneWhenNoneWasStored)
{
    storePassword("");
    {
        AppDelegate &delegate = launch();
        EXPECT_TRUE(delegate.initializedAfterPwd());
    }
    storePassword("secret");
    m_keychain.setFailing(true);
    AppDelegate &delegate = launch();
    EXPECT_TRUE(delegate.initializedAfterPwd());
}

TEST_F(Launch, PasswordAndHintLiveUnderTheApplicationsService)
{
    QObject context;
    std::optional<bool> accepted;
    const auto write = [&](void (*setter)(const QString &, QObject *, std::function<void(bool)>), const QString &text) {
        accepted.reset();
        setter(text, &context, [&](bool ok) { accepted = ok; });
        EXPECT_FALSE(accepted.has_value()) << "answered later, not inside the call";
        EXPECT_TRUE(testsupport::waitUntil([&] { return accepted.has_value(); }));
        return accepted.value_or(false);
    };
    std::optional<platform::KeychainRead> password;
    QString hint;
    const auto read = [&] {
        password.reset();
        AppDelegate::readPasswordAndHint(&context, [&](const platform::KeychainRead &p, const QString &h) {
            password = p;
            hint = h;
        });
        EXPECT_TRUE(testsupport::waitUntil([&] { return password.has_value(); }));
    };

    EXPECT_TRUE(write(&AppDelegate::setPassword, "pa55"));
    EXPECT_TRUE(write(&AppDelegate::setPasswordHint, "the usual"));
    read();
    EXPECT_TRUE(AppDelegate::holdsPassword(*password));
    EXPECT_EQ(password->text, QString("pa55"));
    EXPECT_EQ(hint, QString("the usual"));
    EXPECT_EQ(storedItem("UserAccount"), QString("pa55"));
    EXPECT_EQ(storedItem("PasswordHint"), QString("the usual"));
    // Storing an empty password removes the lock.
    EXPECT_TRUE(write(&AppDelegate::setPassword, ""));
    read();
    EXPECT_FALSE(AppDelegate::holdsPassword(*password));
    m_keychain.setFailing(true);
    EXPECT_FALSE(write(&AppDelegate::setPassword, "x"));
}

TEST_F(Launch, QuitStoresTheFrameAndTheNextLaunchRestoresIt)
{
    const QRect frame(60, 50, 1010, 660);
    {
        AppDelegate &delegate = launch();
        delegate.window()->setFrame(frame, false);
        delegate.applicationWillTerminate();
        EXPECT_FALSE(delegate.exRateTimer()->isActive());
    }
    EXPECT_EQ(m_preferences->stringValue("mcmain"), QString("{{60, 50}, {1010, 660}}"));

    AppDelegate &next = launch();
    EXPECT_EQ(next.window()->frame(), frame);
}

TEST_F(Launch, AFrameOffEveryScreenIsMovedOntoThePrimaryScreen)
{
    m_preferences->setValue("mcmain", "{{9000, -7000}, {1000, 640}}");
    AppDelegate &delegate = launch();
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = delegate.window()->frame();
    EXPECT_TRUE(primary.contains(frame.topLeft())) << frame.x() << "," << frame.y();
    EXPECT_EQ(WindowFrame::placedOnConnectedScreens(frame), frame) << "reachable now";
}

TEST_F(Launch, DamagedFrameTextLeavesTheDefaultFrame)
{
    m_preferences->setValue("mcmain", "{{nonsense}}");
    AppDelegate &delegate = launch();
    EXPECT_GE(delegate.window()->frame().width(), delegate.window()->minimumWidth());
}

TEST_F(Launch, TimerAndFetchAgainReachTheRateDownload)
{
    AppDelegate &delegate = launch();
    const int before = delegate.exchangeRateRequestCount();
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    EXPECT_EQ(delegate.exchangeRateRequestCount(), before + 1);
    center().post("ExchangeRateFetchAgain");
    EXPECT_EQ(delegate.exchangeRateRequestCount(), before + 2);

    int downloads = 0;
    delegate.setExchangeRateDownload([&] { ++downloads; });
    delegate.retrieveExchangeRates();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(delegate.gettingExchangeRate());
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    EXPECT_EQ(downloads, 1) << "no second download while one runs";
    center().post("ExchangeRateParserDone");
    EXPECT_FALSE(delegate.gettingExchangeRate());
    center().post("ExchangeRateFetchAgain");
    EXPECT_EQ(downloads, 2);
}

// A data file cut short (a copy that stopped, a disk that filled) is reported in the words a
// restore of the same file uses, never in the reader's terms.
TEST_F(Launch, AnUnreadableDataFileIsReportedWithWhereItWasKept)
{
    QDir().mkpath(homeFolder());
    writeDataFile(R"({"version": "2.12", "base_currency": "CHF", "a_cat": [{"ID": "A1", "name": "Épargne 🏦"}],)"
                  R"( "nw_logs": [{"year": 2024, "month": 3, "a_logs": [{"ID": "A1", "val)");
    AppDelegate &delegate = launch();

    const QString kept = m_store->movedAsidePath();
    ASSERT_FALSE(kept.isEmpty());
    const QString fault = "The file is cut off before its end; it was not saved or copied whole.";
    EXPECT_EQ(delegate.dataLoadProblemMessage(),
              "Your data file could not be used. " + fault + " It was kept as " + kept +
                  "; Quillmere started with no data.");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_EQ(shownMessage(delegate), delegate.dataLoadProblemMessage());
    EXPECT_FALSE(shownMessage(delegate).contains("JSON"));
    EXPECT_EQ(postedCount("dataReFetched"), 1);

    // Restoring the kept file says the same of it.
    delegate.SimpleAlert()->forceClosePopover();
    settle(delegate.SimpleAlert());
    delegate.setOpenFileChooser([&](QWidget *, const QString &) { return kept; });
    center().post("RestoreAllQUILLData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring() && !shownMessage(delegate).isEmpty(); }));
    EXPECT_EQ(shownMessage(delegate), "Restore failed: " + fault + " Nothing was changed.");
}

TEST_F(Launch, BehindThePasswordTheLoadErrorWaitsForTheUnlock)
{
    QDir().mkpath(homeFolder());
    writeDataFile("[1, 2");
    storePassword("secret");
    AppDelegate &delegate = launch();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate.dataLoadProblemMessage().isEmpty());
    EXPECT_TRUE(shownMessage(delegate).isEmpty());

    delegate.initAfterPwdCompleted();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_TRUE(shownMessage(delegate).contains(m_store->movedAsidePath()));
}

TEST_F(Launch, AReadableDataFileShowsNoMessage)
{
    AppDelegate &delegate = launch();
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.dataLoadProblemMessage().isEmpty());
    EXPECT_TRUE(shownMessage(delegate).isEmpty());
}

TEST_F(Launch, SelectedAppearanceSetsTheLookOnlyForOneAndTwo)
{
    const QPalette saved = QApplication::palette();
    AppDelegate &delegate = makeDelegate();
    struct Case {
        std::optional<int> stored;
        std::optional<bool> dark; // none: unchanged
    };
    const Case cases[] = {{2, true}, {1, false}, {0, std::nullopt}, {3, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const Case &c : cases) {
        QApplication::setPalette(saved);
        if (c.stored)
            m_preferences->setValue("SelectedAppearance", *c.stored);
        else
            m_preferences->remove("SelectedAppearance");
        delegate.applicationWillBecomeActive();
        if (c.dark)
            EXPECT_EQ(WindowAppearance::isDark(QApplication::palette()), *c.dark) << c.stored.value_or(-1);
        else
            EXPECT_EQ(QApplication::palette().color(QPalette::Window), saved.color(QPalette::Window))
                << c.stored.value_or(-1);
    }
    QApplication::setPalette(saved);
}

TEST(WindowFrameText, RoundTripAndDamagedTexts)
{
    EXPECT_EQ(WindowFrame::toString(QRect(-10, 20, 800, 600)), "{{-10, 20}, {800, 600}}");
    EXPECT_EQ(WindowFrame::fromString("{{-10, 20}, {800, 600}}"), QRect(-10, 20, 800, 600));
    EXPECT_EQ(WindowFrame::fromString("{{12.6, 7.4}, {640.5, 480}}"), QRect(13, 7, 641, 480));
    for (const char *bad : {"", "{{0, 0}, {0, 0}}", "{{1, 2}, {3}}", "{{1, 2}, {3, 4}, {5, 6}}", "{{1, 2}, {-3, 4}}",
                            "{{1e9, 0}, {10, 10}}", "hello"})
        EXPECT_FALSE(WindowFrame::fromString(bad).has_value()) << bad;
}

TEST(WindowFrameText, OnlyAnUnreachableFrameIsMoved)
{
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const QList<QRect> screens = {primary, second};
    struct Case {
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(100, 100, 1000, 700), QRect(100, 100, 1000, 700)},
        {QRect(2000, 50, 1000, 700), QRect(2000, 50, 1000, 700)},       // on the second screen
        {QRect(1800, 500, 1000, 700), QRect(1800, 500, 1000, 700)},     // across both
        {QRect(-900, 10, 1000, 700), QRect(-900, 10, 1000, 700)},       // 100 points still showing
        {QRect(-980, 10, 1000, 700), QRect(460, 190, 1000, 700)},       // only 20 points: moved
        {QRect(100, -600, 1000, 700), QRect(460, 190, 1000, 700)},      // title bar above the screen
        {QRect(5000, 5000, 1000, 700), QRect(460, 190, 1000, 700)},
        {QRect(5000, 5000, 3000, 2000), QRect(0, 0, 1920, 1080)},       // shrunk to fit
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowFrame::placedOnScreens(c.frame, screens, primary), c.expected)
            << c.frame.x() << "," << c.frame.y();
}

// A first start's frame over the screens a person may have (a netbook to a 5K screen, one
// with a panel along its top or left, a second screen beside and above the first, each
// possibly scaled): the window, once its title bar has grown it, fits the screen's area, as
// large as it may be up to the default size, in the middle.
TEST(WindowFrameText, AFirstFrameGrownByItsTitleBarFitsTheScreen)
{
    const int growth = AppDelegate::TitleBarHeight;
    for (const int width : {800, 1024, 1097, 1280, 1366, 1440, 1536, 1600, 1920, 2560, 5120})
        for (const int height : {600, 617, 640, 666, 700, 720, 768, 859, 860, 861, 1080, 1440, 2880})
            for (const QPoint origin : {QPoint(0, 0), QPoint(0, 32), QPoint(64, 0), QPoint(1920, -200)}) {
                const QRect area(origin, QSize(width, height));
                const QRect frame = WindowFrame::firstFrame(area, growth);
                const QRect grown = frame.adjusted(0, 0, 0, growth);
                SCOPED_TRACE(QStringLiteral("%1 x %2 at %3,%4").arg(width).arg(height).arg(origin.x()).arg(origin.y()).toStdString());
                EXPECT_TRUE(area.contains(grown));
                EXPECT_EQ(frame.size(), WindowFrame::DefaultSize.boundedTo(QSize(width, height - growth)));
                EXPECT_LE(std::abs((grown.left() - area.left()) - (area.right() - grown.right())), 1);
                EXPECT_LE(std::abs((grown.top() - area.top()) - (area.bottom() - grown.bottom())), 1);
            }
}
