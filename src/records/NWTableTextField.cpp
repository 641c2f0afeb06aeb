#include "records/NWTableTextField.h"

#include "platform/Notification.h"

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
    info.insert(QStringLiteral("OBJ"), platform::notificationObject(const_cast<NWTableTextField *>(this)));
    return info;
}
