#pragma once

class QWidget;

// Questions about the widget tree that cross window boundaries: a combo box's list or a
// dialog opened from inside a popover still belongs to that popover.
class WidgetTree {
public:
    // `widget` is `ancestor` or lies under it, following parents through windows.
    static bool contains(const QWidget *ancestor, const QWidget *widget);
    // The first visible, enabled widget under `root` that takes focus by Tab, in focus order.
    static QWidget *firstTabFocusChild(QWidget *root);
};
