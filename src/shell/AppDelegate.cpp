#include "shell/AppDelegate.h"

#include "shell/FirstFrameWatch.h"
#include "widgets/ProgressHUD.h"
#include "shell/PickListCurrencyChooser.h"

#include "model/NWData.h"
#include "platform/DesktopNotifier.h"
#include "platform/Dispatch.h"
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/Keychain.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "platform/SystemFontConfig.h"
#include "plot/GraphDrawTurns.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/FreePopover.h"
#include "shell/ContentControllerFactory.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/ImageStateButton.h"
#include "widgets/MenusInsideWindow.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <utility>

const QString AppDelegate::FrameKey = QStringLiteral("mcmain");
const QString AppDelegate::AppearanceKey = QStringLiteral("SelectedAppearance");
const QString AppDelegate::PasswordStoredKey = QStringLiteral("PasswordStored");
const QString AppDelegate::WriteFoldersKey = QStringLiteral("WriteFolders");

namespace {
const QString PasswordAccount = QStringLiteral("UserAccount");
const QString HintAccount = QStringLiteral("PasswordHint");

void readKeychainItem(const QString &account, QObject *context, AppDelegate::KeychainReadDone done)
{
    platform::Keychain::shared().read(platform::Keychain::applicationService(), account, context, std::move(done));
}

void writeKeychainItem(const QString &account, const QString &text, QObject *context, std::function<void(bool)> done)
{
    platform::Keychain::shared().writePassword(platform::Keychain::applicationService(), account, text, context,
                                               std::move(done));
}
} // namespace

AppDelegate::AppDelegate(platform::Preferences &preferences, platform::NotificationCenter &center, QObject *parent)
    : QObject(parent),
      m_preferences(preferences),
      m_center(center),
      m_controllerFactory(&ContentControllerFactory::create)
{
    // The settings form picks the base currency from the generic pick list unless a test
    // installs another chooser.
    m_defaultCurrencyChooser = std::make_unique<PickListCurrencyChooser>();
    m_currencyChooser = m_defaultCurrencyChooser.get();
}

AppDelegate::AppDelegate()
    : AppDelegate(platform::Preferences::standard(), platform::NotificationCenter::defaultCenter())
{
}

AppDelegate::~AppDelegate()
{
    m_tearingDown = true;
    m_center.removeObserver(this);
    if (platform::UserNotificationCenter::defaultCenter().delegate() == this)
        platform::UserNotificationCenter::defaultCenter().setDelegate(nullptr);
    m_modalOverlay.reset();
    delete m_passcodeController;
    // The window holds the views of the content controllers; it goes first, and each
    // controller then finds its view gone.
    delete m_window;
    m_controllers.clear();
    ContentControllerFactory::dropPreparedDashboardPanes();
}

void AppDelegate::start()
{
    // Before the window's first images: every resize step and page visit then reuses memory.
    platform::ImageMemory::keepFreedBlocks();
    // The title bar's and sidebar's buttons are made with the window's content.
    ImageStateButton::loadImageEngineInBackground();
    // The system's font list is read at the first text measured. The first frame of an
    // unlocked window draws none: the font configuration, most of that read, is made on a
    // thread of its own once that frame is on the screen, where it no longer takes the core
    // from the frame, and the first texts wait for it (see afterFontConfiguration). The lock
    // view's status line is in its first frame: the thread starts at once.
    if (passwordMayBeSet())
        platform::SystemFontConfig::loadInBackground();
    // The look before the window: its widgets are then made and polished once, in the style
    // and palette they show, rather than again for a style and palette put on a shown window.
    // A user who never chose a look gets the desktop's, its colour-scheme preference too.
    if (!m_preferences.contains(AppearanceKey))
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    applicationWillBecomeActive();
    MenusInsideWindow::install();
    loadMainInterface();
    applicationWillFinishLaunching();
    applicationDidFinishLaunching();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationWillBecomeActive();
    });
    prepareImageMemoryAfterNextFrame();
    afterFirstFrame([this] {
        platform::SystemFontConfig::loadInBackground();
        readFontListWhenIdle();
    });
}

void AppDelegate::afterFontConfiguration(std::function<void()> step, int waited)
{
    // Once the configuration's thread is done, or after FontConfigWaitTurns turns a
    // millisecond apart without it: the step then reads the configuration itself, as a text
    // laid out before then always could. Between the turns the loop sleeps, and the thread
    // has the core.
    if (platform::SystemFontConfig::loaded() || waited >= FontConfigWaitTurns) {
        step();
        return;
    }
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, step = std::move(step), waited]() mutable {
        afterFontConfiguration(std::move(step), waited + 1);
    });
}

void AppDelegate::readFontListWhenIdle()
{
    // In an idle turn once the configuration's thread is done, or has been waited for long
    // enough (a text laid out before then reads the list itself, as it always could).
    afterFontConfiguration([this] {
        platform::IdleTurns::run(this, [] {
            QFontDatabase::families();
            return false;
        });
    });
}

// ---- Start-up ----------------------------------------------------------------------------

void AppDelegate::applicationWillFinishLaunching()
{
    if (const std::optional<QString> text = m_preferences.stringValue(FrameKey)) {
        if (const std::optional<QRect> frame = WindowFrame::fromString(*text))
            m_window->setFrame(WindowFrame::placedOnConnectedScreens(*frame), false);
    }
    // The lock view's status line is in the first frame. Otherwise the window shows a few
    // turns later, each its own: the content, where the keychain's answer (queued before
    // them) lets it in; then the window. A keychain slower than the content's turn finds the
    // window shown with its content hidden, as before.
    if (passwordMayBeSet()) {
        showMainWindow();
        return;
    }
    m_windowShowDue = true;
    m_contentTurnDue = true;
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        m_contentTurnDue = false;
        const std::function<void()> open = std::exchange(m_openInContentTurn, nullptr);
        if (open)
            open();
        QTimer::singleShot(open ? 1 : 0, Qt::PreciseTimer, this, [this] {
            if (m_windowShowDue)
                showMainWindow();
        });
    });
}

void AppDelegate::showMainWindow()
{
    m_windowShowDue = false;
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    placeMainMenuButton();
    // Said while the window was hidden, where no button could show them.
    for (const auto &[message, anchor] : std::exchange(m_messagesWhenShown, {}))
        if (anchor)
            showAlertMessage(message, anchor);
    if (std::exchange(m_reportLoadProblemWhenShown, false))
        reportDataLoadProblem();
}

bool AppDelegate::windowShownOrDue() const
{
    return m_window && (m_window->isVisible() || m_windowShowDue);
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_pwdWinDisplayed = false;
    platform::UserNotificationCenter &reminders = platform::UserNotificationCenter::defaultCenter();
    reminders.setDelegate(this);
    // Without a notification service or a tray, a reminder shows in the message popover.
    platform::DesktopNotifier::shared().setFallback(
        [self = QPointer<AppDelegate>(this)](const QString &title, const QString &text) {
            if (!self || !self->m_window)
                return false;
            QWidget *anchor = self->mainMenuButton();
            self->showAlertMessage(title + QLatin1Char('\n') + text, anchor);
            return anchor != nullptr;
        });
    runGuardedLaunchSteps();
    // A reminder missed while the application was not running is shown once now; the
    // application is never launched by a click on one, so there is none to remove.
    reminders.checkSchedule();
    registerObservers();
}

void AppDelegate::runGuardedLaunchSteps()
{
    try {
        setInitialDefaults();
        m_initializedAfterPwd = false;
        // The window is on the screen, or about to be, with its content hidden; the keychain
        // answers later, and until it has, nothing of the data shows.
        lockAndReadThePassword([this](const QString &notice) {
            std::function<void()> open = [this, notice] {
                openAtLaunch();
                if (!notice.isEmpty())
                    showAlertMessage(notice, titleBarButton(TitleBarButton::Lock));
            };
            // An answer before the window's content turn is opened in that turn, apart from
            // the start's work, which the answer follows in the same pass of the loop.
            if (m_contentTurnDue)
                m_openInContentTurn = std::move(open);
            else
                open();
        });
        loadStore();
        removeUnfinishedWrites();
        startRateTimer();
    } catch (const std::exception &) {
        // A failure in these steps drops the rest of them, as the platform's launch did;
        // the observers below are still registered so the application stays usable.
    }
}

void AppDelegate::loadStore()
{
    m_dataLoadProblem.clear();
    // The store reads and parses the file in the background; every view fills from
    // "dataReFetched". A window opened before it is in shows the progress overlay.
    QPointer<AppDelegate> self(this);
    NWData::shared().loadApplicationData([self](const QString &error) {
        if (self)
            self->storeLoaded(error);
    });
}

void AppDelegate::coverContentWhileLoading()
{
    if (!NWData::shared().isLoading() || !m_window)
        return;
    auto *hud = new ProgressHUD(m_window->contentView());
    QPointer<AppDelegate> self(this);
    hud->showWhileExecutingAsync(
        true,
        [self](std::function<void()> finished) {
            if (self)
                self->m_afterLoad << finished;
            else
                finished();
        },
        [guard = QPointer<ProgressHUD>(hud)] {
            if (guard) {
                guard->hide();
                guard->setParent(nullptr);
                guard->deleteLater();
            }
        });
}

void AppDelegate::showDashboardAfterFirstFrame()
{
    if (!windowShownOrDue()) {
        showDashboardView();
        return;
    }
    m_dashboardPending = true;
    afterFirstFrame([this] { afterFontConfiguration([this] { buildPendingDashboardNextTurn(); }); });
}

void AppDelegate::afterFirstFrame(std::function<void()> step)
{
    if (!windowShownOrDue()) {
        step();
        return;
    }
    new FirstFrameWatch(m_window, [self = QPointer<AppDelegate>(this), step = std::move(step)] {
        QTimer::singleShot(0, self, [self, step] {
            if (self)
                step();
        });
    });
}

void AppDelegate::prepareImageMemoryAfterNextFrame()
{
    if (!windowShownOrDue())
        return;
    // After the repaint, and after the graphs it left to turns of their own: a block taken
    // while they draw would push their images onto fresh memory.
    new FirstFrameWatch(m_window, [self = QPointer<AppDelegate>(this)] {
        GraphDrawTurns::afterGraphs(self, [self] {
            if (!self || !self->m_window)
                return;
            // Room for one window-sized image: a page's layers, or the next backing store of
            // a resize drag where the window system makes one per size. Each more image kept
            // touched costs its size in memory for the whole session and gained nothing
            // measurable once the X backing store stopped growing at every step.
            const qreal ratio = self->m_window->devicePixelRatioF();
            platform::ImageMemory::prepare((QSizeF(self->m_window->size()) * ratio).toSize());
        });
    }, QEvent::UpdateRequest);
}

void AppDelegate::buildPendingDashboard()
{
    if (!m_dashboardPending)
        return;
    // A pane a turn of the event loop: the window answers between them.
    if (ContentControllerFactory::prepareDashboardPane()) {
        buildPendingDashboardNextTurn();
        return;
    }
    // The panes' first whole paint keeps a picture of each graph: made while the memory for
    // the window's images is still being readied, those pictures land on fresh memory, whose
    // first writes took longer than drawing the graphs. The window keeps its look until then.
    if (platform::ImageMemory::preparing() && m_dashboardMemoryWaits++ < ImageMemoryWaitTurns) {
        buildPendingDashboardNextTurn();
        return;
    }
    showPendingDashboard();
}

void AppDelegate::buildPendingDashboardNextTurn()
{
    // A millisecond on rather than at once: work queued with no delay runs in the same pass
    // of the event loop as the paint or the step before it, and the window would answer
    // nothing in between.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] { buildPendingDashboard(); });
}

void AppDelegate::showPendingDashboard()
{
    if (!m_dashboardPending)
        return;
    m_dashboardPending = false;
    // A screen the user chose meanwhile stays.
    if (m_currentView == m_contentView)
        showDashboardView();
}

void AppDelegate::storeLoaded(const QString &error)
{
    for (const std::function<void()> &finished : std::exchange(m_afterLoad, {}))
        finished();
    showPendingDashboard();
    ContentControllerFactory::preparePagesWhenIdle(this);
    makePagesAheadWhenIdle();
    NWData &store = NWData::shared();
    m_dataLoadProblem.clear();
    if (!error.isEmpty()) {
        // The fault in the words a restore of the same file would use; the reader's own
        // error only where the store had none to give.
        const QString fault = store.lastLoadFault().isEmpty() ? error : store.lastLoadFault();
        const QString kept = store.movedAsidePath();
        m_dataLoadProblem =
            kept.isEmpty()
                ? platform::localized("Your data file could not be used. %1 It was left where it is and nothing "
                                      "will be saved over it; Quillmere started with no data.")
                      .arg(fault)
                : platform::localized("Your data file could not be used. %1 It was kept as %2; Quillmere started "
                                      "with no data.")
                      .arg(fault, kept);
    } else if (store.lastLoadDroppedElements() > 0) {
        m_dataLoadProblem = platform::localized("Some entries of your data file could not be read and were left out. "
                                                "A copy of the file is kept before the next save.");
    }
    if (store.supportsForeignCurrencies())
        retrieveExchangeRates();
    // A locked window reports once it is opened.
    if (m_initializedAfterPwd && !m_dataLoadProblem.isEmpty())
        reportDataLoadProblem();
}

QString AppDelegate::unkeptSettingsText(const QString &fileName)
{
    return platform::localized("Your settings cannot be saved: %1 cannot be written to. Quillmere works, but what "
                               "you change in its settings is forgotten when it quits.")
        .arg(QDir::toNativeSeparators(fileName));
}

void AppDelegate::reportDataLoadProblem()
{
    // At the button the window shows it at.
    if (m_windowShowDue) {
        m_reportLoadProblemWhenShown = true;
        return;
    }
    // The queue shows it once the window has been laid out, and the welcome form waits for it.
    if (!m_dataLoadProblem.isEmpty())
        if (QWidget *anchor = exportAnchor())
            showAlertMessage(m_dataLoadProblem, anchor);
    // Said once a run, in the window: nothing else would tell the person.
    if (!m_unkeptSettingsTold && !m_preferences.canBeWritten())
        if (QWidget *anchor = exportAnchor()) {
            m_unkeptSettingsTold = true;
            showAlertMessage(unkeptSettingsText(m_preferences.fileName()), anchor);
        }
}

void AppDelegate::startRateTimer()
{
    if (m_exRateTimer) {
        m_exRateTimer->stop();
        delete m_exRateTimer;
    }
    m_exRateTimer = new QTimer(this);
    m_exRateTimer->setInterval(ExchangeRateRefreshSeconds * 1000);
    m_exRateTimer->setSingleShot(false);
    connect(m_exRateTimer, &QTimer::timeout, this, &AppDelegate::retrieveAndUpdateExchangeRateTimerHandler);
    m_exRateTimer->start();
}

void AppDelegate::registerObservers()
{
    if (m_observersRegistered)
        return;
    m_observersRegistered = true;
    using platform::Notification;
    m_center.addObserver(this, QStringLiteral("nwPrintClose"), [this](const Notification &) { nwPrintPopupClosed(); });
    m_center.addObserver(this, QStringLiteral("DeleteAllQUILLData"), [this](const Notification &) { nwDeleteAllData(); });
    m_center.addObserver(this, QStringLiteral("RestoreAllQUILLData"),
                         [this](const Notification &) { nwRestoreAllData(); });
    m_center.addObserver(this, QStringLiteral("ExchangeRateFetchAgain"),
                         [this](const Notification &) { exchangeRateFetchAGainHandler(); });
    m_center.addObserver(this, QStringLiteral("ExchangeRateParserDone"),
                         [this](const Notification &) { finishedGettingCurrencyExchange(); });
    m_center.addObserver(this, QStringLiteral("CSVImporterClose"), [this](const Notification &) { csvImporterClose(); });
    m_center.addObserver(this, QStringLiteral("CSVImporterImport"), [this](const Notification &) { csvImporterImport(); });
    m_center.addObserver(this, QStringLiteral("SettingsClosed"), [this](const Notification &) { settingsClose(); });
    m_center.addObserver(this, QStringLiteral("PrintNotification"),
                         [this](const Notification &n) { printNotificationHandler(n); });
}

bool AppDelegate::setInitialDefaults()
{
    if (m_preferences.contains(QStringLiteral("nwShowGoal")))
        return false;
    m_preferences.setValue(QStringLiteral("nwShowGoal"), true);
    m_preferences.setValue(QStringLiteral("nwGoalAmount"), 2500000.0);
    m_preferences.setValue(QStringLiteral("NWGoalTypeKey"), 1);
    m_preferences.setValue(QStringLiteral("nwShowTrend"), true);
    m_preferences.setValue(QStringLiteral("nwPastRecords"), 24);
    m_preferences.setValue(QStringLiteral("nwFutureRecords"), 12);
    m_preferences.setValue(QStringLiteral("TrendLine"), true);
    m_preferences.setValue(QStringLiteral("TrendPeriod"), 5);
    m_preferences.setValue(QStringLiteral("TrendPeriodPreKey"), 5);
    return true;
}

void AppDelegate::openAtLaunch()
{
    setupMainWindow();
    m_currentView = m_contentView;
    m_initializedAfterPwd = true;
    m_window->contentView()->setEnabled(true);
    m_window->contentView()->show();
    // The dashboard follows the first frame whether or not the archive is in yet; a load
    // still running is covered by the progress overlay, and fills the views when it ends.
    showDashboardAfterFirstFrame();
    coverContentWhileLoading();
    reportDataLoadProblem();
}

void AppDelegate::initAfterPwdCompleted()
{
    setupMainWindow();
    m_currentView = m_contentView;
    showDashboardView();
    m_initializedAfterPwd = true;
    // The store was loaded during launch; every view now loads from it.
    m_center.post(QStringLiteral("dataReFetched"));
    m_window->contentView()->setEnabled(true);
    m_window->contentView()->show();
    // Unless the password was quicker than a large archive.
    coverContentWhileLoading();
    reportDataLoadProblem();
}

// ---- Appearance and shut-down ------------------------------------------------------------

void AppDelegate::applicationWillBecomeActive()
{
    const std::optional<qint64> appearance = m_preferences.integerValue(AppearanceKey);
    if (appearance)
        ApplicationAppearance::shared().setChoice(int(*appearance));
}

void AppDelegate::applicationWillTerminate()
{
    m_preferences.setValue(FrameKey, WindowFrame::toString(m_window ? m_window->frame() : QRect(0, 0, 0, 0)));
    if (m_exRateTimer)
        m_exRateTimer->stop();
    // No later turn of the event loop will write the preferences: they go to the disk now.
    m_preferences.flush();
}

void AppDelegate::bringWindowToFront()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// ---- Keychain ----------------------------------------------------------------------------

void AppDelegate::getThePassword(QObject *context, KeychainReadDone done)
{
    readKeychainItem(PasswordAccount, context, std::move(done));
}

void AppDelegate::getThePasswordHint(QObject *context, KeychainReadDone done)
{
    readKeychainItem(HintAccount, context, std::move(done));
}

void AppDelegate::readPasswordAndHint(QObject *context, PasswordReadDone done)
{
    struct Both {
        std::optional<platform::KeychainRead> password;
        std::optional<platform::KeychainRead> hint;
        PasswordReadDone done;
    };
    auto both = std::make_shared<Both>();
    both->done = std::move(done);
    const auto settleIfBoth = [both] {
        if (!both->password || !both->hint || !both->done)
            return;
        const QString hint = both->hint->found() ? both->hint->text : QString();
        std::exchange(both->done, nullptr)(*both->password, hint);
    };
    getThePassword(context, [both, settleIfBoth](const platform::KeychainRead &read) {
        both->password = read;
        settleIfBoth();
    });
    getThePasswordHint(context, [both, settleIfBoth](const platform::KeychainRead &read) {
        both->hint = read;
        settleIfBoth();
    });
}

bool AppDelegate::holdsPassword(const platform::KeychainRead &read)
{
    return read.found() && !read.text.isEmpty();
}

void AppDelegate::setPassword(const QString &password, QObject *context, std::function<void(bool)> done)
{
    writeKeychainItem(PasswordAccount, password, context, std::move(done));
}

void AppDelegate::setPasswordHint(const QString &hint, QObject *context, std::function<void(bool)> done)
{
    writeKeychainItem(HintAccount, hint, context, std::move(done));
}

// ---- Exchange rates ----------------------------------------------------------------------

void AppDelegate::retrieveExchangeRates()
{
    ++m_exchangeRateRequests;
    if (m_gettingExchangeRate || !m_rateDownload)
        return;
    m_gettingExchangeRate = true;
    m_rateDownload();
}
