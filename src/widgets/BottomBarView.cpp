/*
 * Paints a legacy window's bottom edge by handing the work to the window: first its background
 * layers, with the separator if the window shows one, then the window's drawing block, when set,
 * on top of them.
 */
#include "widgets/BottomBarView.h"

#include "widgets/LegacyTitleBarWindow.h"

#include <QPainter>

BottomBarView::BottomBarView(LegacyTitleBarWindow *window, QWidget *parent)
    : WindowBackgroundView(window, parent)
{
}

void BottomBarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    LegacyTitleBarWindow *window = legacyWindow();
    const QRectF bounds = rect();
    window->drawWindowBackgroundLayers(p, bounds, AdaptiveTitleBarWindow::BottomEdge,
                                       window->showsBottomBarSeparator(), nullptr);
    if (window->bottomBarDrawingBlock())
        window->bottomBarDrawingBlock()(p, window->drawsAsMainWindow(), bounds,
                                        AdaptiveTitleBarWindow::BottomEdge, nullptr);
}
