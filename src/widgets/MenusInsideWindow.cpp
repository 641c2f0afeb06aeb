/*
 * Watches the whole application for menus being shown and moves each one that would stick out of
 * its window back inside the window's frame. Only the position changes, never the size.
 */
#include "widgets/MenusInsideWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

void MenusInsideWindow::install()
{
    // The static initialiser runs once, so repeated calls add no second filter.
    static MenusInsideWindow *mover = [] {
        auto *filter = new MenusInsideWindow;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(mover);
}

QRect MenusInsideWindow::placedInside(const QRect &menu, const QRect &window)
{
    QRect placed = menu;
    if (placed.right() > window.right())
        placed.moveRight(window.right());
    if (placed.bottom() > window.bottom()) {
        // Opened at a point near the bottom: upwards from that point, as at a screen's edge.
        const int above = menu.top() - menu.height();
        // In a window spanning 0 to 599, a 100-high menu at 550 moves to 450; a 580-high one would
        // start at -30, so it goes to 20, ending at 599.
        placed.moveTop(above >= window.top() ? above : window.bottom() - menu.height() + 1);
    }
    // Left and top come last, so an oversized menu keeps its top-left corner visible.
    if (placed.left() < window.left())
        placed.moveLeft(window.left());
    if (placed.top() < window.top())
        placed.moveTop(window.top());
    return placed;
}

QWidget *MenusInsideWindow::windowOf(const QMenu *menu)
{
    if (QWidget *parent = menu->parentWidget())
        return parent->window();
    return QApplication::activeWindow();
}

bool MenusInsideWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The type is checked first: this sees every event of the application.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            QWidget *window = windowOf(menu);
            if (window && window != menu && window->isVisible()) {
                const QRect placed = placedInside(menu->geometry(), window->frameGeometry());
                if (placed.topLeft() != menu->pos())
                    menu->move(placed.topLeft());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
