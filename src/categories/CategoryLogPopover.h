#pragma once

#include "model/QLX_Category.h"

#include <QPointer>
#include <QRectF>

class PopoverController;
class QObject;
class QWidget;

// The one-category history popover as the category, tags and types screens open it from a
// row: a second request while it is shown closes it; otherwise a new history is made for
// the category and its side and shown at the row. It closes on Esc and when the focus
// goes elsewhere.
class CategoryLogPopover {
public:
    // Toggles the popover held in `slot` for `category` (nothing without one), shown at
    // `rowRect` of `view` on the preferred edge; the popover belongs to `owner`.
    static void toggle(QPointer<PopoverController> &slot, const QLX_CategoryPtr &category, bool isAsset,
                       const QRectF &rowRect, QWidget *view, qint64 preferredEdge, QObject *owner);
};
