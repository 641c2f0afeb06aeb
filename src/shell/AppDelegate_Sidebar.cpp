// The sidebar of AppDelegate: its nine toggle buttons and the swapping of the content views.
#include "shell/AppDelegate.h"

#include "shell/EdgeConstraintLayout.h"
#include "shell/NWDashboardSidebarView.h"

#include <QAbstractButton>
#include <QLayout>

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

void AppDelegate::show(SidebarItem item)
{
    const bool everyPress = SidebarItems::info(item).refreshesOnEveryPress;
    ContentScreenController *screen = controller(item);
    if (!everyPress && screen && m_currentView == screen->view())
        return;
    if (!screen) {
        std::unique_ptr<ContentScreenController> made = m_controllerFactory(item);
        if (!made)
            return;
        screen = made.get();
        m_controllers[item] = std::move(made);
    }

    screen->aboutToShow();
    QWidget *view = screen->view();
    const bool swappedIn = m_currentView != view;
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
