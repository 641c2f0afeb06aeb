/*
 * Looks keys up in one translation context; Qt returns the key itself when no translation is
 * found.
 */
#include "platform/Strings.h"

#include <QCoreApplication>

namespace platform {

QString localized(const char *key)
{
    return QCoreApplication::translate("quillmac", key);
}

QString localized(const QString &key)
{
    return QCoreApplication::translate("quillmac", key.toUtf8().constData());
}

} // namespace platform
