#include "widgets/PopoverClosing.h"

#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// The layouts of `widget` and of its descendants that are not hidden (a hidden one counts
// for no size, and a long list keeps most of its rows hidden). The widgets an item view shows
// in its rows are left alone: the view's size never comes from them.
void invalidateShownLayouts(QWidget *widget)
{
    if (QLayout *layout = widget->layout()) {
        for (QLayout *nested : layout->findChildren<QLayout *>())
            nested->invalidate();
        layout->invalidate();
    }
    if (qobject_cast<QAbstractItemView *>(widget))
        return;
    for (QObject *child : widget->children()) {
        auto *shown = qobject_cast<QWidget *>(child);
        if (shown && !shown->isWindow() && !shown->isHidden())
            invalidateShownLayouts(shown);
    }
}

} // namespace

PopoverWindow *enclosingPopoverWindow(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *popover = qobject_cast<PopoverWindow *>(widget))
            return popover;
    }
    return nullptr;
}

bool closeEnclosingPopover(QWidget *content)
{
    if (PopoverWindow *popover = enclosingPopoverWindow(content)) {
        if (PopoverController *controller = popover->popoverController()) {
            controller->close();
            return true;
        }
        return false;
    }
    if (content && content->isWindow()) {
        content->close();
        return true;
    }
    return false;
}

bool fitEnclosingPopover(QWidget *content)
{
    PopoverWindow *popover = enclosingPopoverWindow(content);
    if (!popover)
        return false;
    PopoverController *controller = popover->popoverController();
    if (!controller || controller->contentView() != content)
        return false;
    // A nested layout (a form inside the view's box) keeps the heights it worked out for its
    // rows until told: all of them are, before the height is asked for.
    invalidateShownLayouts(content);
    const int width = content->width() > 0 && content->testAttribute(Qt::WA_Resized)
        ? content->width()
        : std::max(content->sizeHint().width(), content->minimumWidth());
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // As tall as the content asks, up to the room the window has (its lists scroll then),
    // never below what the content needs at least.
    const QRectF window = controller->screenRect();
    if (!window.isEmpty())
        height = std::min(height, int(window.height() - 2 * controller->arrowSize().height()) - 8);
    height = std::max({height, content->minimumSizeHint().height(), content->minimumHeight()});
    const QSizeF size(width, height);
    if (size != controller->contentSize())
        controller->setContentSize(size);
    return true;
}

void forceCloseAndForget(QPointer<PopoverController> &field)
{
    QPointer<PopoverController> popover = field;
    field = nullptr;
    if (popover && popover->shown())
        popover->forceClosePopover();
}
