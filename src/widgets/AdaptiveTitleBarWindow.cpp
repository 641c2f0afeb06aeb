#include "widgets/AdaptiveTitleBarWindow.h"

#include "platform/ImageMemory.h"
#include "widgets/BackingStoreReserve.h"
#include "widgets/DefensiveTitleBarWindow.h"
#include "widgets/LegacyTitleBarWindow.h"
#include "widgets/TitleBarWindowDelegate.h"
#include "widgets/WindowEdgeResizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace {
int &systemTestCache()
{
    static int cached = -1; // -1: not tested yet
    return cached;
}

AdaptiveTitleBarWindow::DoubleClickAction &doubleClickChoice()
{
    static AdaptiveTitleBarWindow::DoubleClickAction action = AdaptiveTitleBarWindow::DoubleClickAction::Zoom;
    return action;
}
} // namespace

bool AdaptiveTitleBarWindow::supportsTallTitleBar()
{
    int &cached = systemTestCache();
    if (cached < 0) {
        // The tall window leaves moving and resizing to the window system, which every
        // window system of this toolkit version offers for frameless windows; when it
        // refuses at run time the window moves itself (see WindowDragTracker). The test is
        // kept in one place so that a platform without it can choose the legacy window.
        cached = 1;
    }
    return cached == 1;
}

AdaptiveTitleBarWindow *AdaptiveTitleBarWindow::create(QWidget *parent)
{
    if (supportsTallTitleBar())
        return new DefensiveTitleBarWindow(parent);
    return new LegacyTitleBarWindow(parent);
}

void AdaptiveTitleBarWindow::setSystemTestResultForTesting(int result)
{
    systemTestCache() = result;
}

double AdaptiveTitleBarWindow::standardTitleBarHeight()
{
    QStyle *style = QApplication::style();
    const int height = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    // Styles without window decorations of their own answer less than any desktop uses.
    return std::max(height, 22);
}

AdaptiveTitleBarWindow::DoubleClickAction AdaptiveTitleBarWindow::doubleClickAction()
{
    return doubleClickChoice();
}

void AdaptiveTitleBarWindow::setDoubleClickAction(DoubleClickAction action)
{
    doubleClickChoice() = action;
}

AdaptiveTitleBarWindow::AdaptiveTitleBarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    new WindowEdgeResizer(this);
    new BackingStoreReserve(this);
}

AdaptiveTitleBarWindow::~AdaptiveTitleBarWindow() = default;

void AdaptiveTitleBarWindow::setFrame(const QRect &frame, bool display)
{
    setGeometry(frame);
    if (display)
        repaint();
}

void AdaptiveTitleBarWindow::performClose()
{
    close();
}

void AdaptiveTitleBarWindow::performMiniaturize()
{
    if (m_controlsLocked)
        return;
    showMinimized();
}

void AdaptiveTitleBarWindow::performZoom()
{
    if (m_controlsLocked)
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void AdaptiveTitleBarWindow::toggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void AdaptiveTitleBarWindow::setWindowControlsLocked(bool locked)
{
    m_controlsLocked = locked;
    for (int kind : {1, 2})
        if (QAbstractButton *button = standardWindowButton(kind))
            button->setEnabled(!locked);
}

void AdaptiveTitleBarWindow::titleBarDoubleClicked()
{
    if (m_controlsLocked)
        return;
    switch (doubleClickAction()) {
    case DoubleClickAction::Zoom: performZoom(); break;
    case DoubleClickAction::Minimize: performMiniaturize(); break;
    case DoubleClickAction::None: break;
    }
}

bool AdaptiveTitleBarWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        emit windowStateLooksChanged();
    // A new size takes a new store for the window at its next paint. Where the window system
    // takes that store from the heap, the memory readied for the next images serves it.
    if (event->type() == QEvent::Resize && isVisible())
        platform::ImageMemory::releasePrepared();
    return QWidget::event(event);
}

void AdaptiveTitleBarWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        emit windowStateLooksChanged();
    QWidget::changeEvent(event);
}

void AdaptiveTitleBarWindow::notifyDelegateDidResize()
{
    if (m_delegate)
        m_delegate->windowDidResize(this);
}
