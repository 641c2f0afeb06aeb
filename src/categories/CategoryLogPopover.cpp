/*
 * Opens a category's history popover at a row, or closes the one the caller's slot already shows.
 */
#include "categories/CategoryLogPopover.h"

#include "records/NWCategoryLogsController.h"
#include "widgets/PopoverController.h"

void CategoryLogPopover::toggle(QPointer<PopoverController> &slot, const QLX_CategoryPtr &category, bool isAsset,
                                const QRectF &rowRect, QWidget *view, qint64 preferredEdge, QObject *owner)
{
    if (PopoverController::closeIfShown(slot))
        return;
    // A popover can still be held here without counting as shown; it is closed before the slot is
    // overwritten.
    if (slot)
        slot->forceClosePopover();
    if (!category || !view)
        return;
    auto *history = new NWCategoryLogsController;
    slot = PopoverController::createWithCloseRules(history, true, true, false, owner);
    QPointer<NWCategoryLogsController> guarded(history);
    // Set before showing, since the category is loaded from this block.
    slot->setWillShowBlock([guarded, category, isAsset](PopoverController *) {
        if (guarded)
            guarded->setCategory(category, isAsset);
    });
    slot->showRelativeToRect(rowRect, view, preferredEdge);
}
