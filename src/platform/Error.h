#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// An error with a domain, a numeric code and user info, as operations that can fail
// report it. The user-info keys below carry the texts shown to the user.
struct Error {
    static inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
    static inline const QString LocalizedFailureReasonKey = QStringLiteral("NSLocalizedFailureReason");
    static inline const QString UnderlyingErrorKey = QStringLiteral("NSUnderlyingError");

    QString domain;
    qint64 code = 0;
    QVariantMap userInfo;

    Error() = default;
    Error(QString domain, qint64 code, QVariantMap userInfo = {})
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}

    bool isNull() const { return domain.isEmpty() && code == 0 && userInfo.isEmpty(); }

    // The description for the user: the description key, else the failure reason, else a
    // generic text naming domain and code.
    QString localizedDescription() const;
    QString localizedFailureReason() const { return userInfo.value(LocalizedFailureReasonKey).toString(); }

    bool operator==(const Error &other) const = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Error)
