/*
 * Insets text through margins; titleRectForBounds mirrors that, so 100 wide leaves 90.
 */
#include "records/NWTextFieldCell.h"

NWTextFieldCell::NWTextFieldCell(QWidget *parent)
    : QLineEdit(parent)
{
    setTextMargins(Inset, 0, Inset, 0);
}

QRect NWTextFieldCell::titleRectForBounds(const QRect &bounds)
{
    return bounds.adjusted(Inset, 0, -Inset, 0);
}
