/*
 * Builds percent-escaped query strings from nested parameters. queryString first has pairs flatten
 * the tree, then encodes pair by pair and joins the parts, giving up at the first pair that fails.
 * For example, a map holding "a" with a map holding "b" with the list 1, 2 becomes
 * "a[b][]=1&a[b][]=2".
 */
#include "http/QueryStringPair.h"

#include "http/Networking.h"

#include <QSet>
#include <QStringEncoder>
#include <QUrl>
#include <algorithm>

namespace http {

namespace {

platform::Error encodingError(const QString &field)
{
    return platform::Error(prefixed("error.serialization.request"), -1,
                           {{platform::Error::LocalizedDescriptionKey,
                             networkingText("The value of \u201c%1\u201d cannot be sent.").arg(field)}});
}

std::optional<QByteArray> escaped(const QString &text, QStringConverter::Encoding encoding, const QByteArray &keep)
{
    QStringEncoder encoder(encoding);
    // The declared type matters: encode() returns a lazy object that does its work when converted
    // to QByteArray, and hasError() tells nothing until then.
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes.toPercentEncoding(keep);
}

} // namespace

std::optional<QString> QueryStringPair::text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QUrl:
        return value.toString();
    case QMetaType::Bool:
        // toString() would give "true" or "false" instead of a digit.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> QueryStringPair::encoded(QStringConverter::Encoding encoding, platform::Error *error) const
{
    // Brackets stay readable in names, where pairs puts them to show nesting; in values they are
    // escaped.
    const auto name = escaped(field, encoding, "[]");
    if (!name) {
        if (error)
            *error = encodingError(field);
        return std::nullopt;
    }
    // Must come before text(), which answers nothing for such values and would turn a bare name
    // into an error.
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr)
        return *name;
    const auto valueText = text(value);
    const auto escapedValue = valueText ? escaped(*valueText, encoding, {}) : std::nullopt;
    if (!escapedValue) {
        if (error)
            *error = encodingError(field);
        return std::nullopt;
    }
    return *name + '=' + *escapedValue;
}

QList<QueryStringPair> QueryStringPair::pairs(const QVariant &parameters, const QString &prefix)
{
    QList<QueryStringPair> result;
    const auto nameFor = [&prefix](const QString &key) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the prefix is not
        // taken for a place marker.
        return prefix.isEmpty() ? key : QStringLiteral("%1[%2]").arg(prefix, key);
    };
    switch (parameters.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = parameters.toMap(); // keys come sorted, upper case first
        // An empty map or list adds no pairs, so its name does not appear in the query at all.
        for (auto it = map.begin(); it != map.end(); ++it)
            result += pairs(it.value(), nameFor(it.key()));
        return result;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &element : parameters.toList())
            result += pairs(element, prefix + QStringLiteral("[]"));
        return result;
    default:
        break;
    }
    if (parameters.canConvert<QSet<QString>>() && parameters.metaType() == QMetaType::fromType<QSet<QString>>()) {
        QStringList elements = parameters.value<QSet<QString>>().values();
        // A QSet has no fixed order; sorting gives equal sets the same query.
        std::sort(elements.begin(), elements.end());
        for (const QString &element : elements)
            result += pairs(element, prefix);
        return result;
    }
    result.append({prefix, parameters});
    return result;
}

std::optional<QByteArray> QueryStringPair::queryString(const QVariant &parameters, QStringConverter::Encoding encoding,
                                                       platform::Error *error)
{
    QList<QByteArray> parts;
    for (const QueryStringPair &pair : pairs(parameters)) {
        const auto part = pair.encoded(encoding, error);
        if (!part)
            return std::nullopt;
        parts.append(*part);
    }
    return parts.join('&');
}

} // namespace http
