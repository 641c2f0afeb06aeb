#include "widgets/PopoverClosing.h"

#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"

#include <QPointer>
#include <QWidget>

bool closeEnclosingPopover(QWidget *content)
{
    for (QWidget *widget = content; widget; widget = widget->parentWidget()) {
        if (auto *popover = qobject_cast<PopoverWindow *>(widget)) {
            if (PopoverController *controller = popover->popoverController()) {
                controller->close();
                return true;
            }
            return false;
        }
    }
    if (content && content->isWindow()) {
        content->close();
        return true;
    }
    return false;
}

void forceCloseAndForget(QPointer<PopoverController> &field)
{
    QPointer<PopoverController> popover = field;
    field = nullptr;
    if (popover && popover->shown())
        popover->forceClosePopover();
}
