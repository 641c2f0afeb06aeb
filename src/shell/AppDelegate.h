#pragma once

#include "shell/ContentScreenController.h"
#include "shell/NWDashboardSidebarView.h"
#include "shell/SidebarItem.h"
#include "platform/UserNotificationCenter.h"
#include "widgets/ModalOverlay.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
struct KeychainRead;
class NotificationCenter;
class Preferences;
struct Notification;
} // namespace platform

class AboutWindowController;
class AdaptiveTitleBarWindow;
class CurrencyChooser;
class PickListCurrencyChooser;
class FreePopover;
class MessagePopoverQueue;
class ProgressHUD;
class QToolButton;
class PasswordOverlayWindowController;
class PopoverController;
class PopoverWindow;
class QLocale;
class QAbstractButton;
class QWidget;

// The application delegate: it owns the main window, runs start-up and shut-down, builds
// the title bar and the sidebar, swaps the content views, keeps the rate timer and hears
// the notifications by which other parts of the application ask the shell for something.
//
// Start-up is `start()`: the main interface (window, sidebar, content area) is built, its
// frame restored, then `applicationDidFinishLaunching` runs the launch steps.
class AppDelegate : public QObject, public ModalOverlayDelegate, public platform::UserNotificationCenterDelegate {
    Q_OBJECT
public:
    // The title bar's seven tool buttons.
    enum class TitleBarButton { Lock, Settings, InfoAbout, Share, Export, Print, Help };

    // Makes the screen controller for a sidebar entry (ContentControllerFactory::create
    // unless a test installs another).
    using ControllerFactory = std::function<std::unique_ptr<ContentScreenController>(SidebarItem)>;
    // Asks the user for a backup file to restore; an empty path means Cancel.
    using OpenFileChooser = std::function<QString(QWidget *parent, const QString &title)>;

    static constexpr int TitleBarHeight = 40;
    static constexpr int ExchangeRateRefreshSeconds = 600;

    explicit AppDelegate(platform::Preferences &preferences, platform::NotificationCenter &center,
                         QObject *parent = nullptr);
    // The application's preferences and notification centre.
    AppDelegate();
    ~AppDelegate() override;

    // Builds the main interface, restores the window and launches.
    void start();

    // ---- Start-up and shut-down ----
    // What loading the main interface does: makes the window, the sidebar with its nine
    // buttons, the content container and its initial content view, then `awakeFromNib`.
    void loadMainInterface();
    // Hides the window's content and gives the title bar its 40 points (the first time).
    void awakeFromNib();
    // Restores the frame stored under "mcmain" and brings the window to the front: at once
    // where the lock view is to show, otherwise a few turns later (showMainWindow).
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Applies "SelectedAppearance": 2 dark, 1 light, anything else leaves the look alone.
    void applicationWillBecomeActive();
    // Stores the frame under "mcmain" and stops the rate timer.
    void applicationWillTerminate();
    // A second start of the application asked for this window: it comes back from the
    // taskbar when minimised and to the front.
    void bringWindowToFront();

    // Writes the chart defaults unless "nwShowGoal" is already stored; answers whether it
    // wrote them.
    bool setInitialDefaults();
    // Title bar with its buttons and artwork, then the sidebar.
    void setupMainWindow();
    // After the right password: builds what start-up skipped and lets every view load.
    void initAfterPwdCompleted();

    // ---- Password and hint in the keychain ----
    // Nothing here waits for the keychain: each answer comes later through `done` (never
    // once `context` is gone), so the window keeps answering while a keychain hangs.
    using KeychainReadDone = std::function<void(const platform::KeychainRead &)>;
    using PasswordReadDone = std::function<void(const platform::KeychainRead &password, const QString &hint)>;
    static void getThePassword(QObject *context, KeychainReadDone done);
    static void getThePasswordHint(QObject *context, KeychainReadDone done);
    // Both items, read side by side; a hint that cannot be read counts as none.
    static void readPasswordAndHint(QObject *context, PasswordReadDone done);
    static void setPassword(const QString &password, QObject *context, std::function<void(bool)> done);
    static void setPasswordHint(const QString &hint, QObject *context, std::function<void(bool)> done);
    // Whether a read gave a password: found and not empty (an empty item is no password).
    static bool holdsPassword(const platform::KeychainRead &read);

    // ---- Exchange rates ----
    // Starts the rate download unless one is running. The download itself is installed
    // with setExchangeRateDownload (main() installs the reference-rate download); without
    // one a request is only counted.
    void retrieveExchangeRates();
    void retrieveAndUpdateExchangeRateTimerHandler() { retrieveExchangeRates(); }
    void exchangeRateFetchAGainHandler() { retrieveExchangeRates(); }
    void finishedGettingCurrencyExchange() { m_gettingExchangeRate = false; }
    void setExchangeRateDownload(std::function<void()> download) { m_rateDownload = std::move(download); }
    bool gettingExchangeRate() const { return m_gettingExchangeRate; }
    int exchangeRateRequestCount() const { return m_exchangeRateRequests; }
    // The repeating rate timer (null before launch); tests inspect and fire it.
    QTimer *exRateTimer() const { return m_exRateTimer; }

    // ---- Sidebar and content views ----
    void setupSidebar();
    void clearAllSidebarButtons();
    // What a press on a sidebar button does: show its view, then leave exactly its button on.
    void sidebarButtonPressed(SidebarItem item);
    void showDashboardView() { show(SidebarItem::Dashboard); }
    // Whether the dashboard waits for the window's first frame (see start()).
    bool dashboardPending() const { return m_dashboardPending; }
    // The turns the dashboard has waited so far for the memory of its graphs' pictures (one
    // more than ImageMemoryWaitTurns once it stopped waiting).
    int dashboardMemoryWaits() const { return m_dashboardMemoryWaits; }
    void showAssetsView() { show(SidebarItem::AssetCategories); }
    void showLiabilitiesView() { show(SidebarItem::LiabilityCategories); }
    void showTypesView() { show(SidebarItem::CategoryTypes); }
    void showTagsView() { show(SidebarItem::CategoryTags); }
    void showChartView() { show(SidebarItem::LineChart); }
    void showPieChartView() { show(SidebarItem::PieChart); }
    void showAnnualView() { show(SidebarItem::AnnualChart); }
    void showCompareView() { show(SidebarItem::Compare); }
    void show(SidebarItem item);
    // In `container`, puts `newView` where `oldView` was.
    static void replaceSubview(QWidget *container, QWidget *oldView, QWidget *newView);
    // subview.attribute = superview.attribute + value (1 left, 2 right, 3 top, 4 bottom).
    static bool addEdgeConstraint(int attribute, QWidget *superview, QWidget *subview, double value);
    void setContentControllerFactory(ControllerFactory factory) { m_controllerFactory = std::move(factory); }
    // The controller of an entry, or null while it has not been shown.
    ContentScreenController *controller(SidebarItem item) const;

    // ---- Messages and dialogs ----
    // The application's message popover (made on first use, kept for the run).
    PopoverController *SimpleAlert();
    // The messages shown one after the other in the message popover.
    MessagePopoverQueue *messages();
    // A data-file command's result, shown whole at the document button (after a message
    // shown before it).
    void exportImportErrorMessage(const QString &message);
    // Shows a popover below a title-bar button, kept wholly inside the window.
    void showBelowTitleBarButton(PopoverController *popover, QWidget *anchor);
    // Shows `message` whole in the message popover at `anchor`, after any message before it.
    void showAlertMessage(const QString &message, QWidget *anchor);
    // The text shown when the data file could not be read at start-up (empty when it was).
    QString dataLoadProblemMessage() const { return m_dataLoadProblem; }

    // ---- Lock ----
    // What runs once the lock is lifted because there is no password to ask for; `notice`
    // is what the person must be told about it ("" for nothing).
    using WithoutPassword = std::function<void(const QString &notice)>;
    // Locks the window at once: the content is hidden and disabled, editors are covered
    // (they come back with what was typed into them), messages, panels and menus close,
    // the title-bar buttons hide, the window cannot be zoomed, minimised or resized and its
    // close button quits. Then the keychain is read, the window answering meanwhile:
    // - a password shows the lock view, which asks for it, and marks it stored
    //   (PasswordStoredKey);
    // - a keychain that is open and holds none lifts the lock and runs `withoutPassword`;
    //   when one was marked stored, the mark goes and the notice says the lock is off;
    // - a locked keyring keeps the lock and says why, with Try Again and Quit, as does
    //   any keychain that cannot give back a password marked stored;
    // - with none marked stored, a keychain that has not answered after
    //   UnmarkedReadWaitMs lifts the lock meanwhile; a password or a locked keyring it
    //   answers later locks the window then.
    void lockAndReadThePassword(WithoutPassword withoutPassword);
    // The lock view asking for `password`, whose hint is `hint`.
    void showPwdWindow(const QString &password, const QString &hint);
    void showPasswordViewWithPassword(const QString &password, const QString &hint);
    // The close button while locked (and after): quits the application.
    void closingThisWindow();
    ModalOverlay *modalOverlay() const { return m_modalOverlay.get(); }
    PasswordOverlayWindowController *passcodeOverlayWindowController() const { return m_passcodeController; }
    // What quitting does (QCoreApplication::quit unless a test installs another).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // The title artwork for a locale: "TitleImageDE", "TitleImageSR", "TitleImageJP" or
    // "TitleImage", by the locale's language code ("sr-" plus the script for Serbian).
    static QString titleImageNameForLocale(const QLocale &locale);
    // Why a password that was stored cannot be had from the keychain, as the lock view says it.
    static QString keychainProblemText(const platform::KeychainRead &read);
    // What the person is told when the password marked stored is no longer in an open keychain.
    static QString passwordGoneText();
    // What the window says once where the preferences in `fileName` cannot be written.
    static QString unkeptSettingsText(const QString &fileName);
    // Whether the keychain is being read for the lock.
    bool readingThePassword() const { return m_readingPassword; }
    // How long a read for the lock runs before the lock view says so, when no password is
    // known to be stored (a stored one shows the lock view at once).
    static constexpr int LockViewDelayMs = 400;
    // How long a read waits before the window opens anyway, when no password is marked stored.
    static constexpr int UnmarkedReadWaitMs = 1500;
    // Turns, a millisecond apart, that the first texts after the first frame (the title's
    // artwork, the dashboard's panes) and the reading of the font list wait for the font
    // configuration's thread.
    static constexpr int FontConfigWaitTurns = 150;
    // Turns, a millisecond apart, that the dashboard once made waits to show for the memory
    // its graphs' pictures take to be ready (see platform::ImageMemory).
    static constexpr int ImageMemoryWaitTurns = 150;
    bool modalOverlayShouldClose(ModalOverlay *) override { return true; }

    // ---- Application commands (title bar and main menu) ----
    // The about sheet, made once (null before the first request).
    void infoABoutButtonHandler();
    AboutWindowController *aboutSheet() const;
    void closeAboutSheet();
    // Toggles the settings popover; refused while locked. The Preferences menu item
    // anchors it at the lock button, anything else at the settings button.
    void showPreferences(QObject *sender);
    PopoverController *settingsPopover() const;
    // The chooser the settings form picks the base currency from (none yet: the form's
    // change button stays disabled).
    void setCurrencyChooser(CurrencyChooser *chooser) { m_currencyChooser = chooser; }
    void helpClick();
    void addNewNWRecord();
    void storeDidImportChanges();
    void endLoginSheet();
    void setHUD(ProgressHUD *hud);
    ProgressHUD *HUD() const;
    void hudWasHidden();
    // The main menu behind the title bar's menu button, and that button.
    QMenu *mainMenu() const { return m_mainMenu; }
    QAbstractButton *mainMenuButton() const;
    // The menu item with the given text (without "&"), or null.
    QAction *mainMenuAction(const QString &text) const;

    // ---- Sharing and mails to the maker ----
    // Shows the sharing menu at the share button: this desktop's services for the
    // promotional text and image, then the issue report and the feature request.
    void shareButtonHandler();
    QMenu *shareMenu() const { return m_shareMenu; }
    void reportAnIssue() { reportingAnIssue(); }
    void reportingAnIssue();
    void featureRequest();
    void pickerFeatureRequest();
    // Hands a mail to the mail program; when none takes it, shows the support addresses.
    void sendMail(const QUrl &mail);
    // How a mail URL is opened (QDesktopServices::openUrl unless a test installs another).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_urlOpener = std::move(opener); }

    // ---- Reminder notifications ----
    bool shouldPresentNotification(platform::UserNotificationCenter *, const platform::UserNotification &) override
    {
        return true;
    }
    void didDeliverNotification(platform::UserNotificationCenter *center,
                                const platform::UserNotification &notification) override;
    void didActivateNotification(platform::UserNotificationCenter *center,
                                 const platform::UserNotification &notification) override;

    // ---- Title-bar and document-menu commands ----
    void lockButtonHandler();
    void helpButtonHandler(QObject *sender);
    // Toggles the rate list at the settings button; refused while the lock is shown.
    void showExchangeRates(QObject *sender = nullptr);
    PopoverController *exchangeRatePopover() const;
    void exportButtonHandler();
    // Restore and delete-all ask first, in a confirmation at the document button; from the
    // application menu's own items (restoreMenu2(), deleteAllMenu2()), at the lock button.
    void restoreClick(QObject *sender);
    void deleteAllDataClick(QObject *sender);
    QAction *restoreMenu2() const { return m_restoreMenu2; }
    QAction *deleteAllMenu2() const { return m_deleteAllMenu2; }
    void nwDeleteAllData();
    void nwRestoreAllData();
    void csvImporterClose();
    // The document menu's backup, CSV export and CSV import commands.
    void backupClick();
    void exportToCSV();
    void importFromCSV();
    // A command's result with, on a line of its own and uncut, where the previous data file
    // was copied (a plain result message when `copyPath` is empty).
    void dataFileMessage(const QString &message, const QString &copyPath);
    // A data-file command's failure, shown whole at the document button.
    void dataFileFailure(const QString &message);
    // Whether a restore is reading or saving its backup.
    bool restoring() const { return m_restoring; }
    PopoverController *importCSVPopover() const;
    void csvImporterImport();
    void settingsClose();
    void nwPrintPopupClosed();
    // The print button: opens the report panel, or closes the one that is shown.
    void printAction();
    PopoverController *reportSelection() const;
    void printNotificationHandler(const platform::Notification &notification);
    void setOpenFileChooser(OpenFileChooser chooser) { m_openFileChooser = std::move(chooser); }

    // Configures one image button: type (5 momentary, 2 toggle), images by name, action,
    // tooltip, shortcut; every button but the lock button keeps its distance from the
    // right edge of its superview. The images of the pointer over the button and pressing
    // it follow the window's next frame (see setPointerImagesWhenIdle).
    void seToolbarButton(QAbstractButton *button, const QString &active, const QString &rollover,
                         const QString &pressed, const QString &inactive, const QKeySequence &hotKey,
                         std::function<void()> action, const QString &tooltip, int buttonType);

    // ---- State ----
    AdaptiveTitleBarWindow *window() const { return m_window; }
    QAbstractButton *titleBarButton(TitleBarButton which) const;
    QAbstractButton *sidebarButton(SidebarItem item) const;
    QLabel *titleImageView() const { return m_titleImage; }
    NWDashboardSidebarView *nwSidebar() const { return m_sidebar; }
    QWidget *mainView() const { return m_mainView; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *currentView() const { return m_currentView; }
    QMenu *backupMenu() const { return m_backupMenu; }
    bool pwdWinDisplayed() const { return m_pwdWinDisplayed; }
    bool initializedAfterPwd() const { return m_initializedAfterPwd; }
    bool doneHidingTheWindow() const { return m_doneHidingTheWindow; }

    // Preference keys.
    static const QString FrameKey;      // "mcmain"
    static const QString AppearanceKey; // "SelectedAppearance"
    // Set while a password is stored in the keychain: a keychain that cannot give it back
    // then keeps the window locked instead of opening it.
    static const QString PasswordStoredKey; // "PasswordStored"
    // The folders the last backups and exports were written to, newest first.
    static const QString WriteFoldersKey; // "WriteFolders"
    static constexpr int KeptWriteFolders = 5;

private:
    // Where the restore or delete-all confirmation opened by `sender` stands.
    QWidget *confirmationAnchor(QObject *sender, QObject *secondItem);
    // Launch steps 3 to 9, guarded as one section.
    void runGuardedLaunchSteps();
    // Launch step 6, once the keychain has said there is no password: the main window with
    // the dashboard after the first frame.
    void openAtLaunch();
    void registerObservers();
    void loadStore();
    // The load's end: the problem to report, the rates to fetch.
    void storeLoaded(const QString &error);
    // Lays the progress overlay over the content until the archive is in.
    void coverContentWhileLoading();
    // The dashboard's panes take longer to build than a frame lasts: at start they are built
    // once the window's first frame (title bar, sidebar, the overlay of the archive being
    // read) is on the screen, or when the archive is in, whichever comes first.
    void showDashboardAfterFirstFrame();
    // Runs `step` in the turn after the window's first frame is on the screen (at once when
    // the window is not shown): work a first frame can do without.
    void afterFirstFrame(std::function<void()> step);
    // Shows the window and brings it to the front, unless it was shown meanwhile.
    void showMainWindow();
    // Whether the window is shown, or about to be.
    bool windowShownOrDue() const;
    // Reads the system's font list in an idle turn, once its configuration is made.
    void readFontListWhenIdle();
    // Runs `step`, which lays out text, once the font configuration's thread is done (see
    // FontConfigWaitTurns).
    void afterFontConfiguration(std::function<void()> step, int waited = 0);
    // Once the next frame is drawn, has memory for the window's next images made ready off
    // the main thread (see platform::ImageMemory).
    void prepareImageMemoryAfterNextFrame();
    // Makes the dashboard's next pane, or shows the dashboard once all are made.
    void buildPendingDashboard();
    void buildPendingDashboardNextTurn();
    void showPendingDashboard();
    // The controller of `item`, made now if it was not yet; null when the factory makes none.
    ContentScreenController *madeController(SidebarItem item);
    // Makes, in idle turns once the archive is in, the pages whose first visit would otherwise
    // make, style and lay out their many widgets in the turn that draws them: each is made
    // hidden in its place in the window, styled and laid out at the content's size. Once per
    // run.
    void makePagesAheadWhenIdle();
    void startRateTimer();
    void orderFocusChain();
    void buildTitleBarButtons();
    // Applies or lifts everything the lock switches off (see lockAndReadThePassword).
    void applyLockState(bool locked);
    void coverPopoversAndCloseMenus();
    void uncoverPopovers();
    void makeCloseButtonQuit();
    // Makes the lock view and its overlay the first time, and shows the overlay.
    void presentLockView();
    // The keychain's answer to a read for the lock; `windowOpen` when the window opened
    // before it came.
    void passwordRead(const platform::KeychainRead &password, const QString &hint, bool windowOpen);
    void openWithoutPassword(const QString &notice);
    // While locked, takes the keyboard back from a message that took it (see the .cpp).
    void keepKeyboardOnTheLock(QWidget *now);
    bool passwordMarkedStored() const;
    // Whether a password may be set: marked so, or unknown (see the .cpp).
    bool passwordMayBeSet() const;
    // What the lock view says when the keychain cannot give back a password that may be set.
    QString lockedProblemText(const platform::KeychainRead &read);
    // Lifts the lock once the right password is in (or when there is none to ask for).
    void unlockTheWindow();
    // Closes at once the popovers shown at `screenView` or inside it, and those shown from them.
    void closePopoversOf(QWidget *screenView);
    void placeTitleArtwork();
    void buildBackupMenu();
    void buildMainMenu();
    void placeMainMenuButton();
    // Says what went wrong reading the data file, and once that settings are not kept.
    void reportDataLoadProblem();
    // A backup or export is about to be written at `path`: its folder is remembered, so
    // that the next start removes what a write killed there left.
    void rememberWriteFolder(const QString &path);
    // At start: removes, off the main thread, the temporaries that killed writes left in
    // the remembered folders.
    void removeUnfinishedWrites();
    void printTheSelectedReport(int kind);
    QWidget *exportAnchor() const;

    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;

    AdaptiveTitleBarWindow *m_window = nullptr;
    QPointer<NWDashboardSidebarView> m_sidebar;
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_currentView;
    QPointer<QLabel> m_titleImage;
    QPointer<QMenu> m_backupMenu;
    QPointer<QMenu> m_mainMenu;
    QPointer<QAction> m_restoreMenu2;
    QPointer<QAction> m_deleteAllMenu2;
    QPointer<QToolButton> m_mainMenuButton;
    QPointer<QMenu> m_shareMenu;
    QPointer<AboutWindowController> m_aboutSheet;
    QPointer<ProgressHUD> m_hud;
    CurrencyChooser *m_currencyChooser = nullptr;
    std::unique_ptr<PickListCurrencyChooser> m_defaultCurrencyChooser;
    std::function<bool(const QUrl &)> m_urlOpener;
    std::array<QPointer<QAbstractButton>, 7> m_titleBarButtons{};
    std::array<QPointer<QAbstractButton>, 9> m_sidebarButtons{};
    std::map<SidebarItem, std::unique_ptr<ContentScreenController>> m_controllers;
    ControllerFactory m_controllerFactory;

    QPointer<PopoverController> m_simpleAlert;
    QPointer<MessagePopoverQueue> m_messages;
    QPointer<PopoverController> m_getManualPopover;
    QPointer<PopoverController> m_deleteAllPopover;
    QPointer<PopoverController> m_importCSVPopover;
    QPointer<PopoverController> m_settingsPopover;
    QPointer<PopoverController> m_exchangeRatePopover;
    QPointer<FreePopover> m_printPopover;
    std::unique_ptr<ModalOverlay> m_modalOverlay;
    PasswordOverlayWindowController *m_passcodeController = nullptr;
    std::function<void()> m_quit;
    bool m_closeQuits = false;
    bool m_lockApplied = false;
    bool m_readingPassword = false;
    // Each lock's read; an answer to an earlier one is dropped.
    int m_passwordReads = 0;
    WithoutPassword m_withoutPassword;
    // The read runs on behind a window that opened without waiting for it.
    bool m_readGoesOnBehind = false;
    QList<QPointer<PopoverWindow>> m_coveredPopovers;
    QPointer<QWidget> m_focusBeforeLock;
    // Run once the archive is in (the progress overlay over the content).
    QList<std::function<void()>> m_afterLoad;
    // Image buttons whose rollover and pressed images are still to be read.
    struct PointerImages {
        QPointer<QAbstractButton> button;
        QString rollover;
        QString pressed;
    };
    QList<PointerImages> m_pendingPointerImages;
    // Reads and sets the rollover and pressed images of `images.button` in an idle turn after
    // the window's next frame, a button a turn: neither is drawn before the pointer comes,
    // and read with the images shown they made the title bar's and the sidebar's making
    // (in the turn of the keychain's answer, before the first frame) twice as long.
    void setPointerImagesWhenIdle(PointerImages images);
    QPointer<PopoverController> m_reportSelection;
    OpenFileChooser m_openFileChooser;

    QPointer<QTimer> m_exRateTimer;
    std::function<void()> m_rateDownload;
    bool m_gettingExchangeRate = false;
    int m_exchangeRateRequests = 0;

    bool m_doneHidingTheWindow = false;
    bool m_pwdWinDisplayed = false;
    bool m_initializedAfterPwd = false;
    bool m_observersRegistered = false;
    bool m_restoring = false;
    // Set as the delegate is destroyed: a background command whose overlay goes with the
    // window then has nobody left to tell.
    bool m_tearingDown = false;
    bool m_dashboardPending = false;
    // The window is to show in a later turn (see applicationWillFinishLaunching); what is
    // said meanwhile waits for it.
    bool m_windowShowDue = false;
    bool m_reportLoadProblemWhenShown = false;
    bool m_unkeptSettingsTold = false;
    // Before the window shows, its content is put in a turn of its own (see
    // applicationWillFinishLaunching): due until then, and what the keychain's answer opens.
    bool m_contentTurnDue = false;
    std::function<void()> m_openInContentTurn;
    QList<QPair<QString, QPointer<QWidget>>> m_messagesWhenShown;
    int m_dashboardMemoryWaits = 0;
    bool m_pagesAheadStarted = false;
    QString m_dataLoadProblem;
};
