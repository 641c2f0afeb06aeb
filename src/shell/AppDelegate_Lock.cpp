// The password lock of AppDelegate: what locking switches off, the lock view over the
// window, and what the right password gives back.
#include "shell/AppDelegate.h"

#include "platform/Keychain.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/ArtworkLabel.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverClosing.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <utility>

namespace {
// The lock's background: a dark, finely striped tile repeated over the content area.
QBrush passcodeBackground()
{
    QPixmap tile(8, 8);
    tile.fill(QColor(46, 52, 60));
    QPainter painter(&tile);
    painter.setPen(QColor(54, 61, 70));
    painter.drawLine(0, 7, 7, 0);
    painter.end();
    return QBrush(tile);
}
} // namespace

QString AppDelegate::titleImageNameForLocale(const QLocale &locale)
{
    QString code = QLocale::languageToCode(locale.language());
    if (locale.language() == QLocale::Serbian)
        code = QStringLiteral("sr-") + QLocale::scriptToCode(locale.script());
    if (code == QStringLiteral("de"))
        return QStringLiteral("TitleImageDE");
    if (code == QStringLiteral("sr-Latn") || code == QStringLiteral("sr-Cyrl") || code == QStringLiteral("hr"))
        return QStringLiteral("TitleImageSR");
    if (code == QStringLiteral("ja"))
        return QStringLiteral("TitleImageJP");
    return QStringLiteral("TitleImage");
}

void AppDelegate::placeTitleArtwork()
{
    if (m_titleImage)
        return;
    QWidget *bar = m_window->titleBarView();
    auto *artwork = new ArtworkLabel(bar);
    m_titleImage = artwork;
    m_titleImage->setObjectName(QStringLiteral("titleImage"));
    QString name = titleImageNameForLocale(QLocale());
    // The local artwork where it exists; the common one otherwise.
    if (!ImageStateButton::hasImage(name))
        name = QStringLiteral("TitleImage");
    m_titleImage->setProperty("imageName", name);
    m_titleImage->setGeometry(120, 0, 277, TitleBarHeight);
    artwork->setArtwork(ImageStateButton::image(name), QSize(277, TitleBarHeight));
    // Presses on the artwork move the window like the rest of the bar.
    m_titleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleImage->show();
}

void AppDelegate::closingThisWindow()
{
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}

void AppDelegate::coverPopoversAndCloseMenus()
{
    m_focusBeforeLock = QApplication::focusWidget();
    m_coveredPopovers.clear();
    // Closing a popover may take those opened from it along.
    for (PopoverWindow *layer : PopoverWindow::guardedWithin(m_window)) {
        if (!layer)
            continue;
        PopoverController *controller = layer->popoverController();
        if (!layer->isPopoverVisible())
            continue;
        if (controller && !controller->isTransient()) {
            // An editor keeps what was typed into it, out of sight until the lock is lifted.
            layer->cover();
            m_coveredPopovers << layer;
            continue;
        }
        // Messages, confirmations and panels hold nothing typed: closed at once, as a
        // fade-out would show their data over the lock.
        if (controller)
            controller->forceClosePopover();
        layer->finishAnimations();
        layer->hide();
    }
    if (m_printPopover)
        m_printPopover->closePopover();
    for (FreePopoverWindow *layer : m_window->findChildren<FreePopoverWindow *>())
        layer->hide();
    for (QMenu *menu : m_window->findChildren<QMenu *>())
        menu->close();
    while (QWidget *popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
}

void AppDelegate::uncoverPopovers()
{
    for (const QPointer<PopoverWindow> &layer : std::exchange(m_coveredPopovers, {}))
        if (layer)
            layer->uncover();
    // The caret goes back where the user was typing.
    if (m_focusBeforeLock && m_focusBeforeLock->isVisible())
        m_focusBeforeLock->setFocus(Qt::OtherFocusReason);
    m_focusBeforeLock.clear();
}

void AppDelegate::applyLockState(bool locked)
{
    if (locked == m_lockApplied)
        return;
    m_lockApplied = locked;
    QWidget *content = m_window->contentView();
    if (locked) {
        // First of all, before any animation: nothing of the data shows or takes input.
        content->hide();
        content->setEnabled(false);
        coverPopoversAndCloseMenus();
    } else {
        content->setEnabled(true);
        if (m_initializedAfterPwd)
            content->show();
    }
    for (const QPointer<QAbstractButton> &button : m_titleBarButtons)
        if (button)
            button->setVisible(!locked);
    m_window->setWindowControlsLocked(locked);
    if (m_mainMenu) {
        // Only About and Quit stay live: neither shows or changes data.
        for (QAction *action : m_mainMenu->actions())
            if (!action->property("livesUnderLock").toBool() && !action->isSeparator())
                action->setEnabled(!locked && !action->property("unavailable").toBool());
    }
    if (!locked)
        uncoverPopovers();
}

void AppDelegate::makeCloseButtonQuit()
{
    if (m_closeQuits)
        return;
    // The close button quits from now on, locked or not, as the last window closing does.
    if (QAbstractButton *close = m_window->standardWindowButton(0)) {
        connect(close, &QAbstractButton::clicked, this, &AppDelegate::closingThisWindow);
        m_closeQuits = true;
    }
}

QString AppDelegate::keychainProblemText(const platform::KeychainRead &read)
{
    using Status = platform::KeychainRead::Status;
    switch (read.status) {
    case Status::NoAnswer:
        return platform::localized("Quillmere stays locked: the keychain did not answer. Once your keyring is "
                                   "running and unlocked, try again.");
    case Status::Locked:
        return platform::localized("Quillmere stays locked: the keychain is locked or refused to give back your "
                                   "password. Unlock your keyring, then try again.");
    case Status::Unavailable:
        return platform::localized("Quillmere stays locked: no keychain is available to give back your password "
                                   "(no keyring runs on this desktop). Once your keyring is running, try again, or "
                                   "quit.");
    case Status::Failed:
    case Status::Found:
    case Status::NotFound:
        break;
    }
    return read.detail.isEmpty()
               ? platform::localized("Quillmere stays locked: your password could not be read from the keychain.")
               : platform::localized("Quillmere stays locked: your password could not be read from the keychain (%1).")
                     .arg(read.detail);
}

QString AppDelegate::passwordGoneText()
{
    return platform::localized("Your password is no longer in the keychain, so Quillmere is not locked. To lock it "
                               "again, set a password in Settings.");
}

bool AppDelegate::passwordMarkedStored() const
{
    return m_preferences.boolValue(PasswordStoredKey).value_or(false);
}

QString AppDelegate::lockedProblemText(const platform::KeychainRead &read)
{
    QString text = keychainProblemText(read);
    if (!passwordMarkedStored() && !m_preferences.canBeWritten()) {
        // Why this start waits where a first start would open: the way out is said too.
        m_unkeptSettingsTold = true;
        text += QLatin1Char(' ') + platform::localized("Whether a password is set is not known here: %1 cannot be "
                                                       "written to, so the settings could not keep that one is.")
                                       .arg(QDir::toNativeSeparators(m_preferences.fileName()));
    }
    return text;
}

bool AppDelegate::passwordMayBeSet() const
{
    // Preferences that cannot be written never kept the mark: a password may be set
    // without it, and only the keychain can say.
    return passwordMarkedStored() || !m_preferences.canBeWritten();
}

void AppDelegate::lockAndReadThePassword(WithoutPassword withoutPassword)
{
    const int read = ++m_passwordReads;
    m_withoutPassword = std::move(withoutPassword);
    m_readingPassword = true;
    m_readGoesOnBehind = false;
    m_pwdWinDisplayed = true;
    applyLockState(true);
    makeCloseButtonQuit();
    const auto showReading = [this] {
        presentLockView();
        m_passcodeController->showStatus(platform::localized("Reading your password from the keychain…"));
    };
    // A user with a password expects the lock view; one without sees it only when the
    // keychain is slow to say there is none.
    if (passwordMayBeSet() || (m_modalOverlay && m_modalOverlay->isShown())) {
        showReading();
    } else {
        QTimer::singleShot(LockViewDelayMs, this, [this, read, showReading] {
            if (m_readingPassword && read == m_passwordReads && !m_readGoesOnBehind)
                showReading();
        });
        // No password was ever stored here: a keychain that does not answer holds nothing
        // back, so the window opens and the answer is awaited behind it.
        QTimer::singleShot(UnmarkedReadWaitMs, this, [this, read] {
            if (!m_readingPassword || read != m_passwordReads || m_readGoesOnBehind || passwordMayBeSet())
                return;
            m_readGoesOnBehind = true;
            openWithoutPassword(QString());
        });
    }
    readPasswordAndHint(this, [this, read](const platform::KeychainRead &password, const QString &hint) {
        if (read != m_passwordReads)
            return;
        m_readingPassword = false;
        passwordRead(password, hint, std::exchange(m_readGoesOnBehind, false));
    });
}

void AppDelegate::passwordRead(const platform::KeychainRead &password, const QString &hint, bool windowOpen)
{
    using Status = platform::KeychainRead::Status;
    if (holdsPassword(password)) {
        // From now on a keychain that cannot give it back keeps the lock.
        if (!passwordMarkedStored())
            m_preferences.setValue(PasswordStoredKey, true);
        showPwdWindow(password.text, hint);
        return;
    }
    // The keychain is open and holds no password (an emptied item is none).
    const bool noPassword = password.status == Status::NotFound || password.status == Status::Found;
    // A locked keyring may hide a password whether or not one is known to be stored here
    // (these preferences may be new); any other failure hides one only when it was stored.
    if (password.status == Status::Locked || (!noPassword && passwordMayBeSet())) {
        applyLockState(true);
        m_pwdWinDisplayed = true;
        makeCloseButtonQuit();
        presentLockView();
        m_passcodeController->showStatus(
            lockedProblemText(password), [this] { lockAndReadThePassword(m_withoutPassword); },
            [this] { closingThisWindow(); });
        return;
    }
    if (windowOpen)
        return;
    QString notice;
    if (noPassword && passwordMarkedStored()) {
        // The keyring was reset, or these preferences came from another machine: the lock
        // is off, and the person is told so, instead of being kept out for good.
        m_preferences.remove(PasswordStoredKey);
        notice = passwordGoneText();
    }
    openWithoutPassword(notice);
}

void AppDelegate::openWithoutPassword(const QString &notice)
{
    unlockTheWindow();
    if (WithoutPassword then = std::exchange(m_withoutPassword, nullptr))
        then(notice);
}

void AppDelegate::unlockTheWindow()
{
    m_pwdWinDisplayed = false;
    if (m_modalOverlay && m_modalOverlay->isShown())
        m_modalOverlay->close();
    applyLockState(false);
}

void AppDelegate::showPwdWindow(const QString &password, const QString &hint)
{
    applyLockState(true);
    m_pwdWinDisplayed = true;
    makeCloseButtonQuit();
    showPasswordViewWithPassword(password, hint);
    m_passcodeController->setCompletion([this](bool unlocked) {
        if (!unlocked) {
            m_modalOverlay->shake();
            return;
        }
        unlockTheWindow();
        if (!m_initializedAfterPwd)
            initAfterPwdCompleted();
    });
}

void AppDelegate::presentLockView()
{
    if (!m_passcodeController) {
        m_passcodeController = new PasswordOverlayWindowController;
        m_modalOverlay = std::make_unique<ModalOverlay>();
        m_modalOverlay->setContentView(m_passcodeController);
        m_modalOverlay->setAnimates(true);
        m_modalOverlay->setAnimationDirection(3);
        m_modalOverlay->setShouldOverlayTitleBar(false);
        m_modalOverlay->setBackgroundColor(passcodeBackground());
        m_modalOverlay->setShouldCloseWhenClickOnBackground(false);
        m_modalOverlay->setDelegate(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { keepKeyboardOnTheLock(now); });
        m_window->setTitleBarHeight(TitleBarHeight);
        m_window->setShowsTitle(false);
        m_window->setHideTitleBarInFullScreen(false);
        m_window->setCenterTrafficLightButtons(false);
        placeTitleArtwork();
    }
    // A lock that comes while the last one slides away: that slide ends first.
    if (m_modalOverlay->isClosing())
        m_modalOverlay->finishAnimations();
    if (!m_modalOverlay->isShown())
        m_modalOverlay->showInWindow(m_window);
}

void AppDelegate::keepKeyboardOnTheLock(QWidget *now)
{
    if (!m_pwdWinDisplayed || !m_passcodeController || !now || now->window() != m_window)
        return;
    // A message shown over the lock (a reminder's, say) is read, not typed into: the
    // keyboard stays with the lock. The title bar's menu button may still have it.
    if (enclosingPopoverWindow(now))
        m_passcodeController->takeKeyboard();
}

void AppDelegate::showPasswordViewWithPassword(const QString &password, const QString &hint)
{
    presentLockView();
    // Checked against what is stored now: the settings may have changed it since.
    m_passcodeController->setPassword(password);
    m_passcodeController->setPasswordHint(hint);
    m_passcodeController->setFocusOnPasswordField();
}
