#pragma once

#include <QObject>
#include <QRect>

class QMenu;

// Keeps every menu of the application inside the window it belongs to. Qt places a menu
// inside the screen only, so a menu opened at the right end of the title bar (the main
// menu) or near the window's bottom hung past the window's edge. Installed once on the
// application, it moves each menu as it shows: left of the window's right edge, above its
// bottom (opening upwards from the point it was opened at, as Qt does at a screen's edge),
// and never past its left or top edge.
class MenusInsideWindow : public QObject {
    Q_OBJECT
public:
    // Installs the mover on the application once; later calls do nothing.
    static void install();

    // Where a menu opened at `menu` goes to lie inside `window` (both global); a menu
    // larger than the window keeps its top left corner inside.
    static QRect placedInside(const QRect &menu, const QRect &window);
    // The window a menu belongs to: its parent's window, else the active window.
    static QWidget *windowOf(const QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenusInsideWindow() = default;
};
