/*
 * Paints the legacy window's title bar and handles double clicks on it. The view keeps no state of
 * its own: for each paint it asks the window what to show, then has the window draw its background
 * layers, the optional drawing block and the title, in that order, so that later parts cover
 * earlier ones.
 */
#include "widgets/TitlebarView.h"

#include "widgets/LegacyTitleBarWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TitlebarView::TitlebarView(LegacyTitleBarWindow *window, QWidget *parent)
    : WindowBackgroundView(window, parent)
{
}

void TitlebarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    LegacyTitleBarWindow *window = legacyWindow();
    // Fills the whole rectangle without the clip, so in full screen the area outside the rounded
    // corners is black.
    if (window->isFullScreen())
        p.fillRect(rect(), Qt::black);

    // The bar's top corners are rounded like a window's.
    const QRectF bounds = rect();
    // Only the top corners are curved; the bottom ones stay square.
    QPainterPath clip;
    constexpr double radius = 4.0;
    clip.moveTo(bounds.bottomLeft());
    clip.lineTo(bounds.left(), bounds.top() + radius);
    clip.quadTo(bounds.topLeft(), QPointF(bounds.left() + radius, bounds.top()));
    clip.lineTo(bounds.right() - radius, bounds.top());
    clip.quadTo(bounds.topRight(), QPointF(bounds.right(), bounds.top() + radius));
    clip.lineTo(bounds.bottomRight());
    clip.closeSubpath();

    window->drawWindowBackgroundLayers(p, bounds, AdaptiveTitleBarWindow::TopEdge,
                                       window->showsBaselineSeparator(), &clip);
    if (window->titleBarDrawingBlock())
        window->titleBarDrawingBlock()(p, window->drawsAsMainWindow(), bounds,
                                       AdaptiveTitleBarWindow::TopEdge, &clip);

    // Full screen needs both title settings to be on.
    const bool showTitle = window->showsTitle() && (!window->isFullScreen() || window->showsTitleInFullscreen());
    if (showTitle)
        window->drawTitle(p, this);
}

void TitlebarView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        WindowBackgroundView::mouseDoubleClickEvent(event);
        return;
    }
    legacyWindow()->titleBarDoubleClicked();
}
