#pragma once

#include <QRectF>

// The drawing rectangle of the lock screen's password field: its text sits in the middle
// of the field's height rather than at its top, except while the text is being edited or
// selected, when the editor works in the plain rectangle.
class NW_VerticallyCenteredTextFieldCell {
public:
    // `platformRect` is the rectangle the field would draw in; `naturalHeight` the height
    // its text needs.
    static QRectF drawingRectForBounds(const QRectF &platformRect, double naturalHeight, bool editingOrSelecting);
};
