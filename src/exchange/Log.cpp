#include "exchange/Log.h"

Log &Log::shared()
{
    static Log log;
    return log;
}

void Log::log(const QString &message) const
{
    // Deliberately silent: see the class comment.
    Q_UNUSED(message);
}
