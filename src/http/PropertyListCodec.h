#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QVariant>

namespace http {

// Reads and writes XML property lists (version 1.0): dict, array, string, integer, real,
// true, false, date and data, as QVariantMap, QVariantList, QString, qint64, double, bool,
// QDateTime and QByteArray. A document type line is accepted; entity declarations are not.
class PropertyListCodec {
public:
    static inline const QString ErrorDomain = QStringLiteral("app.quillmere.error.propertylist");
    static constexpr quint64 XMLFormat = 100;

    static QVariant read(const QByteArray &data, platform::Error *error);
    // Answers null bytes and an error for a value a property list cannot hold.
    static QByteArray write(const QVariant &value, platform::Error *error);
};

} // namespace http
