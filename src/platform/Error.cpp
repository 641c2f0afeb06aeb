/*
 * Picks the text shown for an error; an empty string in userInfo counts as missing and passes to
 * the next choice.
 */
#include "platform/Error.h"

namespace platform {

QString Error::localizedDescription() const
{
    const QString description = userInfo.value(LocalizedDescriptionKey).toString();
    if (!description.isEmpty())
        return description;
    const QString reason = localizedFailureReason();
    if (!reason.isEmpty())
        return reason;
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(domain).arg(code);
}

} // namespace platform
