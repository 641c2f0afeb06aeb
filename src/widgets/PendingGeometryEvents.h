#pragma once

#include <QtGlobal>

class QWidget;

// The move and resize events that hidden widgets hold back (a page out of sight resized with
// its window gets them only when it shows). Drawing any part of a shown window with
// QWidget::render sends the whole window's at once, in that turn; sent here first, a share
// at a time, they leave that drawing only its own work.
class PendingGeometryEvents {
public:
    // Sends the events held back in `root`'s tree, parents before children, as Qt does,
    // until `budgetNs` of time is spent (one widget's at least): true when none is left.
    static bool send(QWidget *root, qint64 budgetNs);
};
