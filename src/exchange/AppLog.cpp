/*
 * Discards the message, source position and error it is handed; a call's only cost is evaluating
 * and converting its arguments.
 */
#include "exchange/AppLog.h"

void AppLog(const QVariant &message, const QString &filename, int line, const QString &funcname,
            bool shortForm, const std::optional<platform::Error> &error)
{
    // Deliberately silent: see the declaration.
    Q_UNUSED(message);
    Q_UNUSED(filename);
    Q_UNUSED(line);
    Q_UNUSED(funcname);
    Q_UNUSED(shortForm);
    Q_UNUSED(error);
}
