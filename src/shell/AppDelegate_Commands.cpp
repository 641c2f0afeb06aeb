// The small commands of AppDelegate: the main menu and its button, the about sheet, the
// settings popover, the product page, the new-record command, sharing and the mails to
// the maker, and the reminder callbacks.
#include "shell/AppDelegate.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/AboutWindowController.h"
#include "shell/IssueMail.h"
#include "shell/MakerInfo.h"
#include "shell/NWSettingsViewController.h"
#include "shell/PasswordOverlayWindowController.h"
#include "model/NWData.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/AutoresizingMask.h"
#include "widgets/ImageStateButton.h"
#include "widgets/MainMenuButton.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SharingMenu.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int MenuButtonSize = 23;
} // namespace

// ---- Main menu ---------------------------------------------------------------------------

void AppDelegate::buildMainMenu()
{
    if (m_mainMenu)
        return;
    m_mainMenu = new QMenu(m_window);
    m_mainMenu->setObjectName(QStringLiteral("mainMenu"));
    auto add = [this](const char *text, std::function<void(QAction *)> run) {
        QAction *action = m_mainMenu->addAction(platform::localized(text));
        connect(action, &QAction::triggered, this, [run, action] { run(action); });
        return action;
    };
    // A key the menu shows: the window's own shortcut (the menu's command owns it), or one
    // that a title-bar button owns, which the menu only shows, as Qt fires no shortcut that
    // two commands share.
    const auto ownKey = [this](QAction *action, const QKeySequence &key) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        m_window->addAction(action);
    };
    const auto buttonsKey = [](QAction *action, const QKeySequence &key) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
    };
    QAction *about = add("About Quillmere", [this](QAction *) { infoABoutButtonHandler(); });
    about->setProperty("livesUnderLock", true);
    buttonsKey(about, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    m_mainMenu->addSeparator();
    buttonsKey(add("Preferences...", [this](QAction *action) { showPreferences(action); }),
               QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add("Exchange Rates...", [this](QAction *action) { showExchangeRates(action); });
    m_mainMenu->addSeparator();
    ownKey(add("New Record", [this](QAction *) { addNewNWRecord(); }), QKeySequence(Qt::CTRL | Qt::Key_N));
    m_restoreMenu2 = add("Restore...", [this](QAction *action) { restoreClick(action); });
    m_deleteAllMenu2 = add("Delete All...", [this](QAction *action) { deleteAllDataClick(action); });
    m_mainMenu->addSeparator();
    ownKey(add("Manual", [this](QAction *action) { helpButtonHandler(action); }), QKeySequence(Qt::Key_F1));
    add("Product Page", [this](QAction *) { helpClick(); });
    add("Report an Issue", [this](QAction *) { reportAnIssue(); });
    add("Feature Request", [this](QAction *) { featureRequest(); });
    m_mainMenu->addSeparator();
    QAction *quit = add("Quit", [this](QAction *) { closingThisWindow(); });
    quit->setProperty("livesUnderLock", true);
    ownKey(quit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_mainMenuButton = new MainMenuButton(m_window->titleBarView());
    m_mainMenuButton->setObjectName(QStringLiteral("titleBar:MainMenu"));
    m_mainMenuButton->setToolTip(platform::localized("Main menu"));
    m_mainMenuButton->setAccessibleName(platform::localized("Main menu"));
    // Reached with Tab like the other title-bar buttons; a click leaves the focus alone.
    m_mainMenuButton->setFocusPolicy(Qt::TabFocus);
    m_mainMenuButton->setFixedSize(MenuButtonSize, MenuButtonSize);
    m_mainMenuButton->setMenu(m_mainMenu);
    placeMainMenuButton();
}

void AppDelegate::placeMainMenuButton()
{
    if (!m_mainMenuButton)
        return;
    QWidget *bar = m_window->titleBarView();
    // The rightmost slot, at the tool buttons' height (8 points above the bar's bottom).
    m_mainMenuButton->move(bar->width() - 50, TitleBarHeight - 8 - MenuButtonSize);
    AutoresizingMask::set(m_mainMenuButton, AutoresizingMask::FlexibleLeftMargin);
    m_mainMenuButton->show();
    m_mainMenuButton->raise();
}

QAbstractButton *AppDelegate::mainMenuButton() const
{
    return m_mainMenuButton;
}

QAction *AppDelegate::mainMenuAction(const QString &text) const
{
    if (!m_mainMenu)
        return nullptr;
    for (QAction *action : m_mainMenu->actions())
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
    return nullptr;
}

// ---- About -------------------------------------------------------------------------------

void AppDelegate::infoABoutButtonHandler()
{
    if (!m_aboutSheet) {
        m_aboutSheet = new AboutWindowController(m_window);
        // Closed over the lock, it gives the keyboard back to the lock.
        connect(m_aboutSheet, &QDialog::finished, this, [this] {
            if (m_pwdWinDisplayed && m_passcodeController)
                m_passcodeController->takeKeyboard();
        });
    }
    AboutWindowController::setHyperlinkWithTextField(m_aboutSheet->harrowfenHyperlink());
    m_aboutSheet->versionNumberTextCtl()->setText(
        platform::localized("Version %1").arg(QCoreApplication::applicationVersion()));
    m_aboutSheet->open();
}

AboutWindowController *AppDelegate::aboutSheet() const
{
    return m_aboutSheet;
}

PopoverController *AppDelegate::settingsPopover() const
{
    return m_settingsPopover;
}

void AppDelegate::closeAboutSheet()
{
    if (m_aboutSheet)
        m_aboutSheet->done(0);
}

// ---- Settings ----------------------------------------------------------------------------

void AppDelegate::showPreferences(QObject *sender)
{
    if (m_pwdWinDisplayed)
        return;
    if (PopoverController::closeIfShown(m_settingsPopover))
        return;
    QAbstractButton *lock = titleBarButton(TitleBarButton::Lock);
    QAbstractButton *settings = titleBarButton(TitleBarButton::Settings);
    // The menu's item anchors at the lock button, as its menu-bar item did.
    QWidget *anchor = qobject_cast<QAction *>(sender) ? static_cast<QWidget *>(lock) : settings;
    if (!anchor || !anchor->isVisible())
        anchor = settings && settings->isVisible() ? settings : m_mainMenuButton.data();
    if (!anchor)
        return;
    auto *form = new NWSettingsViewController(m_preferences, m_center, NWData::shared(),
                                              platform::UserNotificationCenter::defaultCenter());
    form->setCurrencyChooser(m_currencyChooser);
    m_settingsPopover = PopoverController::createItemEdit(form, this);
    // Each control takes effect at once, so nothing is lost when another popover closes it.
    m_settingsPopover->setTransient(true);
    m_settingsPopover->setWillShowBlock([](PopoverController *popover) {
        if (auto *content = qobject_cast<NWSettingsViewController *>(popover->contentView()))
            content->setValues();
    });
    // The form is taller than the space beside a title-bar button, so it hangs below it.
    showBelowTitleBarButton(m_settingsPopover, anchor);
}

// ---- Small commands ------------------------------------------------------------------------

void AppDelegate::helpClick()
{
    QDesktopServices::openUrl(QUrl(MakerInfo::productPage()));
}

void AppDelegate::addNewNWRecord()
{
    m_center.post(QStringLiteral("AddNewRecord"));
}

void AppDelegate::storeDidImportChanges()
{
    // Queued behind what the main thread is doing now, as the import's own work is.
    platform::runOnMainThreadLater([self = QPointer<AppDelegate>(this)] {
        if (self && self->m_initializedAfterPwd)
            self->m_center.post(QStringLiteral("dataReFetched"));
    });
}

void AppDelegate::endLoginSheet()
{
    m_window->show();
}

void AppDelegate::setHUD(ProgressHUD *hud)
{
    m_hud = hud;
}

ProgressHUD *AppDelegate::HUD() const
{
    return m_hud;
}

void AppDelegate::hudWasHidden()
{
    if (m_hud) {
        m_hud->setParent(nullptr);
        m_hud->deleteLater();
    }
    m_hud.clear();
}

// ---- Sharing and mails -----------------------------------------------------------------------

void AppDelegate::shareButtonHandler()
{
    QAbstractButton *share = titleBarButton(TitleBarButton::Share);
    if (!share)
        return;
    delete m_shareMenu;
    const QString promotion = QStringLiteral("#Quillmere app for Linux from %1 %2")
                                  .arg(MakerInfo::socialHandle(), MakerInfo::productPage());
    const QImage image = ImageStateButton::image(QStringLiteral("TitleImage")).pixmap(QSize(277, 40)).toImage();
    m_shareMenu = SharingMenu::menuForSharingItems({promotion, image}, {}, m_window);
    if (!m_shareMenu)
        m_shareMenu = new QMenu(m_window);
    m_shareMenu->setObjectName(QStringLiteral("shareMenu"));
    m_shareMenu->addSeparator();
    QAction *report = m_shareMenu->addAction(QStringLiteral("Report an Issue ..."));
    connect(report, &QAction::triggered, this, [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->reportingAnIssue();
    });
    QAction *feature = m_shareMenu->addAction(QStringLiteral("Feature request"));
    connect(feature, &QAction::triggered, this, &AppDelegate::pickerFeatureRequest);
    m_shareMenu->popup(share->mapToGlobal(QPoint(0, share->height())));
}

void AppDelegate::sendMail(const QUrl &mail)
{
    if (m_urlOpener ? m_urlOpener(mail) : QDesktopServices::openUrl(mail))
        return;
    // A mail that no program takes must not vanish silently: the addresses let the user
    // write from wherever they read mail.
    QWidget *anchor = titleBarButton(TitleBarButton::Share);
    if (!anchor || !anchor->isVisible())
        anchor = m_mainMenuButton;
    showAlertMessage(platform::localized("No mail program took the message. Please write to %1.")
                         .arg(MakerInfo::supportAddresses().join(QStringLiteral(", "))),
                     anchor);
}

void AppDelegate::reportingAnIssue()
{
    sendMail(IssueMail::issueReport(IssueMail::applicationVersion(), DeviceFacts::current()));
}

void AppDelegate::featureRequest()
{
    sendMail(IssueMail::featureRequest(IssueMail::applicationVersion()));
}

void AppDelegate::pickerFeatureRequest()
{
    sendMail(IssueMail::pickerFeatureRequest(IssueMail::applicationVersion()));
}

// ---- Reminder ------------------------------------------------------------------------------

void AppDelegate::didDeliverNotification(platform::UserNotificationCenter *center,
                                         const platform::UserNotification &notification)
{
    center->removeDeliveredNotification(notification.identifier);
}

void AppDelegate::didActivateNotification(platform::UserNotificationCenter *center,
                                          const platform::UserNotification &notification)
{
    center->removeDeliveredNotification(notification.identifier);
}
