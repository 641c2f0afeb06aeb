// The sidebar of AppDelegate: its nine toggle buttons and the swapping of the content views.
#include "shell/AppDelegate.h"

#include "shell/EdgeConstraintLayout.h"
#include "shell/NWDashboardSidebarView.h"
#include "widgets/AdaptiveTitleBarWindow.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"

#include <QAbstractButton>
#include <QLayout>
#include <QPointer>
#include <algorithm>
#include <memory>

void AppDelegate::setupSidebar()
{
    for (const SidebarItemInfo &info : SidebarItems::all()) {
        QAbstractButton *button = sidebarButton(info.item);
        if (!button || button->property("quillConfigured").toBool())
            continue;
        button->setProperty("quillConfigured", true);
        const SidebarItem item = info.item;
        seToolbarButton(button, info.imageBase + QStringLiteral("N"), info.imageBase + QStringLiteral("H"),
                        info.imageBase + QStringLiteral("S"), info.imageBase + QStringLiteral("N"), QKeySequence(),
                        [this, item] { sidebarButtonPressed(item); }, info.tooltipText(), 2);
        if (item == SidebarItem::Dashboard)
            button->setChecked(true);
    }
}

void AppDelegate::clearAllSidebarButtons()
{
    for (const QPointer<QAbstractButton> &button : m_sidebarButtons)
        if (button)
            button->setChecked(false);
}

void AppDelegate::sidebarButtonPressed(SidebarItem item)
{
    show(item);
    // A press on the button already on turned it off; it comes back on here, so exactly
    // one button is on after any press.
    clearAllSidebarButtons();
    if (QAbstractButton *button = sidebarButton(item))
        button->setChecked(true);
}

ContentScreenController *AppDelegate::controller(SidebarItem item) const
{
    const auto it = m_controllers.find(item);
    return it == m_controllers.end() ? nullptr : it->second.get();
}

ContentScreenController *AppDelegate::madeController(SidebarItem item)
{
    if (ContentScreenController *screen = controller(item))
        return screen;
    std::unique_ptr<ContentScreenController> made = m_controllerFactory(item);
    if (!made)
        return nullptr;
    ContentScreenController *screen = made.get();
    m_controllers[item] = std::move(made);
    return screen;
}

void AppDelegate::makePagesAheadWhenIdle()
{
    if (std::exchange(m_pagesAheadStarted, true))
        return;
    // The comparison page: some hundred widgets, made a part a turn, placed and styled in a
    // turn of their own, then laid out in another; its visit then only shows and paints them.
    // Then the annual page the same way, whose first visit otherwise makes, styles and lays
    // out its page in the turn that also draws its graph.
    static const SidebarItem ahead[] = {SidebarItem::Compare, SidebarItem::AnnualChart};
    // The job's step is copied at each call: where it has got to is kept beside it.
    struct Progress {
        std::size_t page = 0;
        int stage = 0;
    };
    platform::IdleTurns::run(this, [this, progress = std::make_shared<Progress>()] {
        std::size_t &page = progress->page;
        int &stage = progress->stage;
        if (page >= std::size(ahead) || !m_mainView)
            return false;
        const auto nextPage = [&] {
            stage = 0;
            return ++page < std::size(ahead);
        };
        ContentScreenController *screen = controller(ahead[page]);
        if (stage == 0) {
            // A page visited already was made by its visit.
            if (screen || !madeController(ahead[page]))
                return nextPage();
            stage = 1;
            return true;
        }
        QWidget *view = screen ? screen->view() : nullptr;
        // A page the user has turned to meanwhile is shown, and laid out by its showing.
        if (!view || view == m_currentView)
            return nextPage();
        if (stage == 1) {
            // Its parts, each in a turn of its own, and the last one too.
            if (!screen->makeNextPartAhead())
                stage = 2;
            return true;
        }
        if (stage == 2) {
            if (view->parentWidget() != m_mainView) {
                view->hide();
                view->setParent(m_mainView);
                // Every page takes the place of the one shown.
                if (m_currentView)
                    view->setGeometry(m_currentView->geometry());
            }
            view->ensurePolished();
            stage = 3;
            return true;
        }
        if (QLayout *layout = view->layout())
            layout->activate();
        return nextPage();
    });
}

void AppDelegate::show(SidebarItem item)
{
    const bool everyPress = SidebarItems::info(item).refreshesOnEveryPress;
    ContentScreenController *screen = controller(item);
    if (!everyPress && screen && m_currentView == screen->view())
        return;
    if (!screen && !(screen = madeController(item)))
        return;

    screen->aboutToShow();
    QWidget *view = screen->view();
    const bool swappedIn = m_currentView != view;
    if (swappedIn) {
        closePopoversOf(m_currentView);
        // The page's images land on the memory readied since the last one was shown.
        platform::ImageMemory::releasePrepared();
    }
    if (m_contentView)
        view->setGeometry(m_contentView->geometry());
    replaceSubview(m_mainView, m_currentView, view);
    m_currentView = view;
    // Pinned 72 points from the container's left edge, past the sidebar, and flush on the
    // other three sides.
    addEdgeConstraint(EdgeConstraintLayout::Left, m_mainView, view, NWDashboardSidebarView::Width);
    addEdgeConstraint(EdgeConstraintLayout::Right, m_mainView, view, 0.0);
    addEdgeConstraint(EdgeConstraintLayout::Top, m_mainView, view, 0.0);
    addEdgeConstraint(EdgeConstraintLayout::Bottom, m_mainView, view, 0.0);
    screen->didShow(swappedIn);
    // A page brings its own images and the user may go on to resize the window around it.
    if (swappedIn)
        prepareImageMemoryAfterNextFrame();
}

void AppDelegate::closePopoversOf(QWidget *screenView)
{
    if (!screenView || !m_window)
        return;
    // An editor left open over a screen that is swapped away would hold objects that the next
    // screen may delete, and write them back at its Save. Popovers opened from those popovers
    // (a menu in an editor) go with them.
    QList<QPointer<QWidget>> owners{screenView};
    bool closedOne = true;
    while (closedOne) {
        closedOne = false;
        // The live popovers rather than a search of the whole window's tree: this runs at
        // every swap of screens.
        for (PopoverWindow *layer : PopoverWindow::within(m_window)) {
            PopoverController *popover = layer->popoverController();
            if (!popover || !popover->shown() || !popover->positionView())
                continue;
            const QWidget *anchor = popover->positionView();
            const bool ownedByScreen = std::any_of(owners.cbegin(), owners.cend(), [anchor](const QPointer<QWidget> &owner) {
                return owner && (owner.data() == anchor || owner->isAncestorOf(anchor));
            });
            if (!ownedByScreen)
                continue;
            owners.append(popover->contentView());
            popover->forceClosePopover();
            layer->finishAnimations();
            closedOne = true;
            break;
        }
    }
}

void AppDelegate::replaceSubview(QWidget *container, QWidget *oldView, QWidget *newView)
{
    if (!container || !oldView || !newView || oldView == newView)
        return;
    if (newView->parentWidget() != container)
        newView->setParent(container);
    // The old view leaves the layout (and its constraints with it) and is hidden; it stays
    // a child of the container so that its controller keeps it for the next swap.
    if (QLayout *layout = container->layout())
        layout->removeWidget(oldView);
    oldView->hide();
    newView->show();
}

bool AppDelegate::addEdgeConstraint(int attribute, QWidget *superview, QWidget *subview, double value)
{
    return EdgeConstraintLayout::addEdgeConstraint(attribute, superview, subview, value);
}
