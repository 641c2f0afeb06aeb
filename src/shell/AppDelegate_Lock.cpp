// The password lock of AppDelegate: what locking switches off, the lock view over the
// window, and what the right password gives back.
#include "shell/AppDelegate.h"

#include "platform/Keychain.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>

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
    m_titleImage = new QLabel(bar);
    m_titleImage->setObjectName(QStringLiteral("titleImage"));
    QString name = titleImageNameForLocale(QLocale());
    // The local artwork where it exists; the common one otherwise.
    if (!ImageStateButton::hasImage(name))
        name = QStringLiteral("TitleImage");
    m_titleImage->setProperty("imageName", name);
    m_titleImage->setGeometry(120, 0, 277, TitleBarHeight);
    m_titleImage->setPixmap(ImageStateButton::image(name).pixmap(QSize(277, TitleBarHeight), m_window->devicePixelRatioF()));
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

void AppDelegate::closeEveryPopoverAndMenu()
{
    if (!m_window)
        return;
    // Closed at once: a fade-out would show the popover's data over the lock.
    for (PopoverWindow *layer : m_window->findChildren<PopoverWindow *>()) {
        if (PopoverController *controller = layer->popoverController())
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

void AppDelegate::applyLockState(bool locked)
{
    QWidget *content = m_window->contentView();
    if (locked) {
        // First of all, before any animation: nothing of the data shows or takes input.
        content->hide();
        content->setEnabled(false);
        closeEveryPopoverAndMenu();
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
}

void AppDelegate::showPwdWindow(std::optional<QString> password)
{
    if (!password)
        password = getThePassword();
    if (!password)
        return;
    const QString hint = getThePasswordHint().value_or(QString());
    applyLockState(true);
    m_pwdWinDisplayed = true;
    if (!m_closeQuits) {
        // The close button quits from now on, locked or not, as the last window closing does.
        if (QAbstractButton *close = m_window->standardWindowButton(0)) {
            connect(close, &QAbstractButton::clicked, this, &AppDelegate::closingThisWindow);
            m_closeQuits = true;
        }
    }
    showPasswordViewWithPassword(*password, hint);
    m_passcodeController->setCompletion([this](bool unlocked) {
        if (!unlocked) {
            m_modalOverlay->shake();
            return;
        }
        m_pwdWinDisplayed = false;
        m_modalOverlay->close();
        applyLockState(false);
        if (!m_initializedAfterPwd)
            initAfterPwdCompleted();
    });
}

void AppDelegate::showPasswordViewWithPassword(const QString &password, const QString &hint)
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
        m_window->setTitleBarHeight(TitleBarHeight);
        m_window->setShowsTitle(false);
        m_window->setHideTitleBarInFullScreen(false);
        m_window->setCenterTrafficLightButtons(false);
        placeTitleArtwork();
    }
    // Checked against what is stored now: the settings may have changed it since.
    m_passcodeController->setPassword(password);
    m_passcodeController->setPasswordHint(hint);
    m_modalOverlay->showInWindow(m_window);
    m_passcodeController->setFocusOnPasswordField();
}
