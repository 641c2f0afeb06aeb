#include "records/NWNonTabTableTextField.h"

#include "platform/Notification.h"

QString NWNonTabTableTextField::notificationName() const
{
    return QStringLiteral("TableTextFieldEditFinished");
}

QVariantMap NWNonTabTableTextField::userInfoFor(unsigned) const
{
    return {{QStringLiteral("OBJ"), platform::notificationObject(const_cast<NWNonTabTableTextField *>(this))}};
}
