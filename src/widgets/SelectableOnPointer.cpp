/*
 * Waits on a label as an event filter for the first pointer event, switches on mouse selection,
 * and then removes itself.
 */
#include "widgets/SelectableOnPointer.h"

#include <QEvent>
#include <QLabel>

void SelectableOnPointer::install(QLabel *label)
{
    if (label)
        label->installEventFilter(new SelectableOnPointer(label));
}

bool SelectableOnPointer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Selectable before the label handles the event, so that a press already selects.
    if (auto *label = qobject_cast<QLabel *>(watched))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    watched->removeEventFilter(this);
    // Deferred, since this object is still running its own filter; returning false lets the label
    // handle the event.
    deleteLater();
    return false;
}
