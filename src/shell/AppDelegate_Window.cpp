// The main window of AppDelegate: what the main interface holds, the title bar with its
// artwork and seven tool buttons, and the message popover.
#include "shell/AppDelegate.h"

#include "exchange/ExchangerateVC.h"

#include "platform/IdleTurns.h"
#include "platform/Keychain.h"
#include "platform/Strings.h"
#include "shell/AskManualDownload.h"
#include "shell/EdgeConstraintLayout.h"
#include "shell/NWDashboardSidebarView.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/AutoresizingMask.h"
#include "widgets/ImageStateButton.h"
#include "widgets/MessagePopoverQueue.h"
#include "widgets/SimpleAlertViewController.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int SidebarButtonSize = 48;
constexpr int SidebarButtonTop = 14;
constexpr int SidebarButtonPitch = 56;

// An image button of the window's own chrome; the sidebar's stay on when pressed.
ImageStateButton *makeImageButton(QWidget *parent, int size, bool toggle)
{
    auto *button = new ImageStateButton(parent);
    button->setCheckable(toggle);
    // Reached with Tab (and pressed with Space); a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(size, size);
    return button;
}
} // namespace

void AppDelegate::loadMainInterface()
{
    if (m_window)
        return;
    m_window = AdaptiveTitleBarWindow::create();
    m_window->setWindowTitle(QStringLiteral("Quillmere"));
    m_window->setMinimumSize(980, 620);
    // The title bar made tall (awakeFromNib) grows the window by its height: the whole window
    // fits the screen then, its bottom edge and the buttons there included.
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_window->setFrame(screen ? WindowFrame::firstFrame(screen->availableGeometry(), TitleBarHeight)
                              : QRect(QPoint(), WindowFrame::DefaultSize),
                       false);

    QWidget *content = m_window->contentView();
    content->setObjectName(QStringLiteral("windowContent"));
    m_mainView = new QWidget(content);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    for (int attribute : {EdgeConstraintLayout::Left, EdgeConstraintLayout::Right, EdgeConstraintLayout::Top,
                          EdgeConstraintLayout::Bottom})
        addEdgeConstraint(attribute, content, m_mainView, 0.0);

    // The sidebar lies over the content container's left edge; every content view starts
    // 72 points in, so nothing hides under it.
    m_sidebar = new NWDashboardSidebarView(content);
    m_sidebar->setFixedWidth(NWDashboardSidebarView::Width);
    for (int attribute : {EdgeConstraintLayout::Left, EdgeConstraintLayout::Top, EdgeConstraintLayout::Bottom})
        addEdgeConstraint(attribute, content, m_sidebar, 0.0);
    m_sidebar->raise();
    for (int i = 0; i < 9; ++i) {
        QAbstractButton *button = makeImageButton(m_sidebar, SidebarButtonSize, true);
        button->move((NWDashboardSidebarView::Width - SidebarButtonSize) / 2, SidebarButtonTop + i * SidebarButtonPitch);
        button->setObjectName(QStringLiteral("sidebar:") + SidebarItems::all().at(i).imageBase);
        m_sidebarButtons[i] = button;
    }

    m_contentView = new QWidget(m_mainView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    addEdgeConstraint(EdgeConstraintLayout::Left, m_mainView, m_contentView, NWDashboardSidebarView::Width);
    for (int attribute : {EdgeConstraintLayout::Right, EdgeConstraintLayout::Top, EdgeConstraintLayout::Bottom})
        addEdgeConstraint(attribute, m_mainView, m_contentView, 0.0);

    buildBackupMenu();
    buildMainMenu();
    awakeFromNib();
}

void AppDelegate::awakeFromNib()
{
    if (m_doneHidingTheWindow)
        return;
    m_doneHidingTheWindow = true;
    // Nothing of the content shows before the main window is built or the lock passed.
    m_window->contentView()->hide();
    m_window->setTitleBarHeight(TitleBarHeight);
}

void AppDelegate::setupMainWindow()
{
    m_window->setTitleBarHeight(TitleBarHeight);
    m_window->setShowsTitle(false);
    m_window->setCenterTrafficLightButtons(false);
    m_window->setHideTitleBarInFullScreen(false);
    m_window->setCenterFullScreenButton(true);
    m_window->setFullScreenButtonRightMargin(8);
    if (!m_titleBarButtons[0]) {
        // The artwork's lettering loads a font face of its own, which with the rest of the
        // window would hold the first frame longer than a frame lasts.
        afterFirstFrame([this] { afterFontConfiguration([this] { placeTitleArtwork(); }); });
        buildTitleBarButtons();
    }
    setupSidebar();
    orderFocusChain();
}

void AppDelegate::orderFocusChain()
{
    // Tab walks the window in reading order: the title bar from left to right, the sidebar
    // from top to bottom, then the content.
    QList<QWidget *> chain;
    for (const QPointer<QAbstractButton> &button : m_titleBarButtons)
        if (button)
            chain << button;
    std::sort(chain.begin(), chain.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    if (m_mainMenuButton)
        chain << m_mainMenuButton.data();
    for (const QPointer<QAbstractButton> &button : m_sidebarButtons)
        if (button)
            chain << button;
    if (m_contentView)
        chain << m_contentView;
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void AppDelegate::buildTitleBarButtons()
{
    QWidget *bar = m_window->titleBarView();
    const int w = bar->width();
    struct ButtonPlace {
        TitleBarButton which;
        int x;
        int y; // from the bar's bottom edge, as the layout was drawn
        QKeySequence key;
        const char *base;
        bool hasRollover;
        const char *tooltip;
        std::function<void()> action;
        bool available;
    };
    // Positions: 45 points apart from the right end leftwards (the main menu button holds
    // the rightmost slot, as header bars keep it), 40 before the help button; share,
    // document, print and help sit 3 points right of that grid.
    //
    // Ctrl+Shift+S belonged to four buttons, so it could never fire; it now opens the
    // document button's backup menu only ("save" is what the key suggests).
    //
    // Print opens the report choice, which is not part of the application yet; its button
    // is shown but disabled until it arrives.
    const QList<ButtonPlace> places = {
        {TitleBarButton::Lock, 90, 10, QKeySequence(Qt::CTRL | Qt::Key_L), "Lock", true, "Lock Quillmere",
         [this] { lockButtonHandler(); }, true},
        {TitleBarButton::Settings, w - 95, 8, QKeySequence(Qt::CTRL | Qt::Key_Comma), "Settings", true,
         "Application settings", nullptr, true},
        {TitleBarButton::InfoAbout, w - 140, 7, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "Info", true,
         "About Quillmere", [this] { infoABoutButtonHandler(); }, true},
        {TitleBarButton::Share, w - 182, 9, QKeySequence(), "Share2", true,
         "Share, report issues, request features, ...", [this] { shareButtonHandler(); }, true},
        {TitleBarButton::Export, w - 227, 9, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Document", false,
         "Backup or restore your data to/from a file, ...", [this] { exportButtonHandler(); }, true},
        {TitleBarButton::Print, w - 272, 9, QKeySequence(), "Print", false, "Print net worth reports ...",
         [this] { printAction(); }, true},
        {TitleBarButton::Help, w - 312, 9, QKeySequence(), "Help", false,
         "Download Quillmere's documentation from our web site, ...", nullptr, true},
    };
    for (const ButtonPlace &place : places) {
        ImageStateButton *button = makeImageButton(bar, 23, false);
        m_titleBarButtons[int(place.which)] = button;
        const QString base = QString::fromLatin1(place.base);
        const QString rollover = base + (place.hasRollover ? QStringLiteral("R") : QStringLiteral("H"));
        std::function<void()> action = place.action;
        if (place.which == TitleBarButton::Help)
            action = [this, button] { helpButtonHandler(button); };
        else if (place.which == TitleBarButton::Settings)
            action = [this, button] { showPreferences(button); };
        seToolbarButton(button, base + QStringLiteral("N"), rollover, base + QStringLiteral("H"),
                        base + QStringLiteral("N"), place.key, action, platform::localized(place.tooltip), 5);
        // Drawn for a light bar: on the dark one their ink turns light.
        button->setDarkInk(ImageStateButton::DarkInk::Reversed);
        if (place.which == TitleBarButton::Lock)
            AutoresizingMask::set(button, AutoresizingMask::None);
        button->setObjectName(QStringLiteral("titleBar:") + base);
        button->move(place.x, TitleBarHeight - place.y - button->height());
        button->setEnabled(place.available);
        button->setVisible(!m_pwdWinDisplayed);
    }
}

void AppDelegate::seToolbarButton(QAbstractButton *button, const QString &active, const QString &rollover,
                                  const QString &pressed, const QString &inactive, const QKeySequence &hotKey,
                                  std::function<void()> action, const QString &tooltip, int buttonType)
{
    // Toggle buttons (2) stay on; momentary ones (5) show their pressed image while down.
    button->setCheckable(buttonType == 2);

    // Each image by itself: a name without an image leaves that state's image unset.
    if (auto *images = qobject_cast<ImageStateButton *>(button)) {
        if (ImageStateButton::hasImage(active)) {
            images->setShownImage(ImageStateButton::image(active));
            images->setActiveImage(ImageStateButton::image(active));
        }
        if (ImageStateButton::hasImage(inactive)) {
            images->setInactiveImage(ImageStateButton::image(inactive));
            images->setActiveNotKeyWindowImage(ImageStateButton::image(inactive));
        }
        setPointerImagesWhenIdle({images, rollover, pressed});
    }

    if (action)
        connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    AutoresizingMask::set(button, AutoresizingMask::FlexibleLeftMargin);
    button->setToolTip(tooltip);
    if (!hotKey.isEmpty())
        button->setShortcut(hotKey);
}

void AppDelegate::setPointerImagesWhenIdle(PointerImages images)
{
    m_pendingPointerImages << std::move(images);
    // A job under way takes this button too.
    if (m_pendingPointerImages.size() > 1)
        return;
    afterFirstFrame([this] {
        platform::IdleTurns::run(this, [this] {
            if (m_pendingPointerImages.isEmpty())
                return false;
            const PointerImages next = m_pendingPointerImages.takeFirst();
            if (auto *button = qobject_cast<ImageStateButton *>(next.button.data())) {
                if (ImageStateButton::hasImage(next.rollover))
                    button->setRolloverImage(ImageStateButton::image(next.rollover));
                if (ImageStateButton::hasImage(next.pressed))
                    button->setPressedImage(ImageStateButton::image(next.pressed));
            }
            return !m_pendingPointerImages.isEmpty();
        });
    });
}

QAbstractButton *AppDelegate::titleBarButton(TitleBarButton which) const
{
    return m_titleBarButtons[int(which)];
}

QAbstractButton *AppDelegate::sidebarButton(SidebarItem item) const
{
    return m_sidebarButtons[SidebarItems::indexOf(item)];
}

QWidget *AppDelegate::exportAnchor() const
{
    if (QAbstractButton *button = titleBarButton(TitleBarButton::Export); button && button->isVisible())
        return button;
    return m_window ? m_window->titleBarView() : nullptr;
}

// ---- Popovers at the title bar -------------------------------------------------------------

void AppDelegate::showBelowTitleBarButton(PopoverController *popover, QWidget *anchor)
{
    // Below the button, the one side with room at a title bar; the popover keeps itself
    // inside the window and its arrow at the button.
    popover->showRelativeToRect(anchor->rect(), anchor, 3);
}

// ---- Message popover ---------------------------------------------------------------------

PopoverController *AppDelegate::SimpleAlert()
{
    if (!m_simpleAlert) {
        m_simpleAlert = new PopoverController(new SimpleAlertViewController, this);
        m_simpleAlert->setDefaultPropertiesItemWarning();
        m_messages = new MessagePopoverQueue(
            m_simpleAlert, [this](PopoverController *popover, QWidget *anchor) { showBelowTitleBarButton(popover, anchor); },
            this);
        m_messages->attachToWindow(m_window);
    }
    return m_simpleAlert;
}

MessagePopoverQueue *AppDelegate::messages()
{
    SimpleAlert();
    return m_messages;
}

void AppDelegate::showAlertMessage(const QString &message, QWidget *anchor)
{
    if (m_windowShowDue) {
        m_messagesWhenShown.append({message, anchor});
        return;
    }
    // Shown whole, after any message before it.
    messages()->show(message, anchor);
}

void AppDelegate::exportImportErrorMessage(const QString &message)
{
    if (QWidget *anchor = exportAnchor())
        showAlertMessage(message, anchor);
}

// ---- Lock and help buttons ---------------------------------------------------------------

void AppDelegate::lockButtonHandler()
{
    if (m_pwdWinDisplayed)
        return;
    // Without a password there is nothing to lock: the button toggles its message, which
    // the lock itself closes.
    PopoverController *popover = SimpleAlert();
    const bool messageWasShown = popover->shown();
    lockAndReadThePassword([this, messageWasShown](const QString &notice) {
        QAbstractButton *lock = titleBarButton(TitleBarButton::Lock);
        if ((messageWasShown && notice.isEmpty()) || !lock || !m_simpleAlert)
            return;
        // A password that was set and is gone is said as such.
        MessagePopoverQueue::fill(m_simpleAlert,
                                  notice.isEmpty()
                                      ? platform::localized("You haven't set your password yet ('Settings' form)! ")
                                      : notice,
                                  m_window);
        showBelowTitleBarButton(m_simpleAlert, lock);
    });
}

PopoverController *AppDelegate::exchangeRatePopover() const
{
    return m_exchangeRatePopover;
}

void AppDelegate::showExchangeRates(QObject *)
{
    if (m_pwdWinDisplayed)
        return;
    if (PopoverController::closeIfShown(m_exchangeRatePopover))
        return;
    QAbstractButton *settings = titleBarButton(TitleBarButton::Settings);
    if (!settings)
        return;
    auto *list = new ExchangerateVC(m_preferences, m_center);
    m_exchangeRatePopover = PopoverController::createItemEdit(list, this);
    // A list to look at: another popover opening closes it.
    m_exchangeRatePopover->setTransient(true);
    connect(list, &ExchangerateVC::closeRequested, this, [this] {
        if (m_exchangeRatePopover && m_exchangeRatePopover->shown())
            m_exchangeRatePopover->close();
        m_exchangeRatePopover.clear();
    });
    m_exchangeRatePopover->showRelativeToRect(settings->rect(), settings, 2);
}

void AppDelegate::helpButtonHandler(QObject *sender)
{
    if (PopoverController::closeIfShown(m_getManualPopover))
        return;
    QAbstractButton *help = titleBarButton(TitleBarButton::Help);
    QAbstractButton *anchor = sender && sender == help ? help : titleBarButton(TitleBarButton::Lock);
    if (!anchor)
        return;
    m_getManualPopover = PopoverController::createItemWarning(new AskManualDownload, this);
    showBelowTitleBarButton(m_getManualPopover, anchor);
}
