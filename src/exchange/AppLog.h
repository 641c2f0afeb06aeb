#pragma once

#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <optional>

// The application-wide log call with its source position. It writes nothing: failures
// reach the user as messages where they happen, and a desktop finance application leaves
// no trail of the user's amounts behind.
void AppLog(const QVariant &message, const QString &filename = QString(), int line = 0,
            const QString &funcname = QString(), bool shortForm = false,
            const std::optional<platform::Error> &error = std::nullopt);
