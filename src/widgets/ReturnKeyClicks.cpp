/*
 * Turns a plain Return or Enter press on a watched button into a click, or into opening the menu
 * of a tool button that has one. Other events take the base class's path.
 */
#include "widgets/ReturnKeyClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

void ReturnKeyClicks::install(QAbstractButton *button)
{
    if (button)
        button->installEventFilter(new ReturnKeyClicks(button));
}

bool ReturnKeyClicks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries this modifier, so it is masked out to count as unmodified.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || modifiers != Qt::NoModifier || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || !button->isEnabled() || !button->isVisible())
        return QObject::eventFilter(watched, event);
    auto *tool = qobject_cast<QToolButton *>(button);
    // The menu runs its own loop: opened from the next turn, once this key is handled.
    if (tool && tool->menu())
        QTimer::singleShot(0, tool, &QToolButton::showMenu);
    else
        button->animateClick();
    // Consumes the press, so that the button doesn't handle the same key as well.
    return true;
}
