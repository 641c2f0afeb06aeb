#include "shell/AppDelegate.h"

#include "shell/FirstFrameWatch.h"
#include "widgets/ProgressHUD.h"
#include "shell/PickListCurrencyChooser.h"

#include "model/NWData.h"
#include "platform/DesktopNotifier.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/FreePopover.h"
#include "shell/ContentControllerFactory.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <exception>

const QString AppDelegate::FrameKey = QStringLiteral("mcmain");
const QString AppDelegate::AppearanceKey = QStringLiteral("SelectedAppearance");
const QString AppDelegate::PasswordStoredKey = QStringLiteral("PasswordStored");

namespace {
const QString PasswordAccount = QStringLiteral("UserAccount");
const QString HintAccount = QStringLiteral("PasswordHint");

std::optional<QString> readKeychainText(const QString &account)
{
    // A missing item, an empty one and a read error all mean "none".
    const std::optional<QString> text =
        platform::Keychain::shared().readPassword(platform::Keychain::applicationService(), account);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

platform::KeychainRead readKeychainItem(const QString &account)
{
    return platform::Keychain::shared().read(platform::Keychain::applicationService(), account);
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
    loadMainInterface();
    applicationWillFinishLaunching();
    applicationDidFinishLaunching();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationWillBecomeActive();
    });
    // A user who never chose a look gets the desktop's, its colour-scheme preference too.
    if (!m_preferences.contains(AppearanceKey))
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    applicationWillBecomeActive();
}

// ---- Start-up ----------------------------------------------------------------------------

void AppDelegate::applicationWillFinishLaunching()
{
    if (const std::optional<QString> text = m_preferences.stringValue(FrameKey)) {
        if (const std::optional<QRect> frame = WindowFrame::fromString(*text))
            m_window->setFrame(WindowFrame::placedOnConnectedScreens(*frame), false);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    placeMainMenuButton();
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

        const platform::KeychainRead stored = readThePassword();
        const bool locked = stored.status == platform::KeychainRead::Status::Found && !stored.text.isEmpty();
        // A keychain that cannot be read leaves the window unlocked (the data stays the
        // user's to reach). A user who stored a password hears once that the lock is off;
        // one who never set a password has lost nothing and hears nothing.
        const bool passwordWasStored = m_preferences.boolValue(PasswordStoredKey).value_or(false);
        m_keychainProblem = stored.status == platform::KeychainRead::Status::Failed && passwordWasStored
                                ? platform::localized("Your password could not be read from the keychain, so "
                                                      "Quillmere is not locked.")
                                : QString();
        m_initializedAfterPwd = false;
        if (locked) {
            // The password just read: a second read that failed would leave the window
            // neither locked nor shown.
            showPwdWindow(stored.text);
        } else {
            setupMainWindow();
            m_currentView = m_contentView;
            m_initializedAfterPwd = true;
            m_window->contentView()->show();
            showDashboardAfterFirstFrame();
        }

        loadStore();
        startRateTimer();
        // The keychain's problem is known now; the data file's once it has been read.
        if (!locked)
            reportDataLoadProblem();
    } catch (const std::exception &) {
        // A failure in these steps drops the rest of them, as the platform's launch did;
        // the observers below are still registered so the application stays usable.
    }
}

void AppDelegate::loadStore()
{
    m_dataLoadProblem.clear();
    // The window is up before the archive is read: the store reads and parses the file in
    // the background under the progress overlay, then every view fills from "dataReFetched".
    QPointer<AppDelegate> self(this);
    auto loaded = [self](const QString &error) {
        if (self)
            self->storeLoaded(error);
    };
    // The window may not be on the screen yet; a locked one shows no content to cover.
    QWidget *cover = m_window && m_initializedAfterPwd ? m_window->contentView() : nullptr;
    if (!cover) {
        NWData::shared().loadApplicationData(std::move(loaded));
        return;
    }
    auto *hud = new ProgressHUD(cover);
    hud->showWhileExecutingAsync(
        true,
        [loaded](std::function<void()> finished) {
            NWData::shared().loadApplicationData([loaded, finished](const QString &error) {
                finished();
                loaded(error);
            });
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
    if (!m_window || !m_window->isVisible()) {
        showDashboardView();
        return;
    }
    m_dashboardPending = true;
    afterFirstFrame([this] { buildPendingDashboard(); });
}

void AppDelegate::afterFirstFrame(std::function<void()> step)
{
    if (!m_window || !m_window->isVisible()) {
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

void AppDelegate::buildPendingDashboard()
{
    if (!m_dashboardPending)
        return;
    // A pane a turn of the event loop: the window answers between them.
    if (ContentControllerFactory::prepareDashboardPane()) {
        QTimer::singleShot(0, this, [this] { buildPendingDashboard(); });
        return;
    }
    showPendingDashboard();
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
    showPendingDashboard();
    NWData &store = NWData::shared();
    m_dataLoadProblem.clear();
    if (!error.isEmpty()) {
        const QString kept = store.movedAsidePath();
        m_dataLoadProblem =
            kept.isEmpty()
                ? platform::localized("Your data file could not be read (%1). It was left where it is and nothing "
                                      "will be saved over it; Quillmere started with no data.")
                      .arg(error)
                : platform::localized("Your data file could not be read (%1). It was kept as %2; Quillmere started "
                                      "with no data.")
                      .arg(error, kept);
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

void AppDelegate::reportDataLoadProblem()
{
    // Two messages, each at its own button, the second after the first is dismissed. The
    // queue shows them once the window has been laid out, and the welcome form waits for
    // them.
    if (!m_keychainProblem.isEmpty()) {
        if (QWidget *lock = titleBarButton(TitleBarButton::Lock))
            showAlertMessage(m_keychainProblem, lock);
        // Said once: a later unlock does not say it again.
        m_keychainProblem.clear();
    }
    if (!m_dataLoadProblem.isEmpty())
        if (QWidget *anchor = exportAnchor())
            showAlertMessage(m_dataLoadProblem, anchor);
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
    m_preferences.sync();
    return true;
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

platform::KeychainRead AppDelegate::readThePassword()
{
    return readKeychainItem(PasswordAccount);
}

std::optional<QString> AppDelegate::getThePassword()
{
    return readKeychainText(PasswordAccount);
}

std::optional<QString> AppDelegate::getThePasswordHint()
{
    return readKeychainText(HintAccount);
}

bool AppDelegate::setPassword(const QString &password)
{
    return platform::Keychain::shared().writePassword(platform::Keychain::applicationService(), PasswordAccount,
                                                      password);
}

bool AppDelegate::setPasswordHint(const QString &hint)
{
    return platform::Keychain::shared().writePassword(platform::Keychain::applicationService(), HintAccount, hint);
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
