#pragma once

#include "platform/Error.h"

#include <QList>
#include <QStringConverter>
#include <QVariant>

namespace http {

// One name and value of a query string or form; a null or invalid value means a name
// without a value.
struct QueryStringPair {
    QString field;
    QVariant value;

    // The pair percent-escaped in `encoding`: "name=value" or the bare name. Nothing, with
    // an error, when a name or value is not text or cannot be written in the encoding.
    std::optional<QByteArray> encoded(QStringConverter::Encoding encoding, platform::Error *error) const;

    // Flattens parameters into pairs: map keys in ascending order, "key[sub]" below the top
    // level, "key[]" for list elements, the plain key for each element of a set (in text
    // order), anything else as one pair.
    static QList<QueryStringPair> pairs(const QVariant &parameters, const QString &prefix = {});
    // The "&"-joined query of the parameters; nothing, with an error, when one cannot be
    // encoded.
    static std::optional<QByteArray> queryString(const QVariant &parameters, QStringConverter::Encoding encoding,
                                                 platform::Error *error);
    // The text of a value; nothing for a value that is not text (a map, an image, ...).
    static std::optional<QString> text(const QVariant &value);
};

} // namespace http
