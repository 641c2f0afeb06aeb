/*
 * Gives the base class the notification name and the map sent with it; Return shares Tab's entry,
 * and any other movement yields an empty map.
 */
#include "records/NWTableTextField.h"

QString NWTableTextField::notificationName() const
{
    return QStringLiteral("CategoryValueEditFinished");
}

QVariantMap NWTableTextField::userInfoFor(unsigned movement) const
{
    QVariantMap info;
    if (movement == Return || movement == Tab)
        info.insert(QStringLiteral("TAB"), QStringLiteral("TAB"));
    else if (movement == Backtab)
        info.insert(QStringLiteral("SHIFTTAB"), QStringLiteral("SHIFTTAB"));
    return info;
}
