/*
 * Supplies the notification name a rate field's ended edit is posted under.
 */
#include "records/NWNonTabTableTextField.h"

QString NWNonTabTableTextField::notificationName() const
{
    return QStringLiteral("TableTextFieldEditFinished");
}
