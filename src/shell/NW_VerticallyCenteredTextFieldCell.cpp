/*
 * Trims the rectangle to the text's natural height and moves it down by half the difference: text
 * 24 high in a 40-high field is drawn from 8 below the top.
 */
#include "shell/NW_VerticallyCenteredTextFieldCell.h"

QRectF NW_VerticallyCenteredTextFieldCell::drawingRectForBounds(const QRectF &platformRect, double naturalHeight,
                                                                bool editingOrSelecting)
{
    if (editingOrSelecting)
        return platformRect;
    const float difference = float(platformRect.height() - naturalHeight);
    if (difference <= 0.0f)
        return platformRect;
    QRectF rect = platformRect;
    rect.setHeight(rect.height() - difference);
    rect.moveTop(rect.top() + difference / 2.0);
    return rect;
}
