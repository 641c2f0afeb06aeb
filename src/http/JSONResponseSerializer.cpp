/*
 * Parses a JSON body in three steps: choose a character set, decode the bytes to text, parse that
 * text. Each step that can fail sets the error and returns an invalid QVariant, while a blank body
 * returns an invalid QVariant with no error set, so a caller has to look at the error to tell them
 * apart. Null-valued keys are removed last, from the finished QVariant tree.
 */
#include "http/JSONResponseSerializer.h"

#include "http/Networking.h"
#include "http/URLError.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace http {

JSONResponseSerializer::JSONResponseSerializer()
{
    setAcceptableContentTypes(QSet<QString>{QStringLiteral("application/json"), QStringLiteral("text/json"),
                                            QStringLiteral("text/javascript")});
}

std::shared_ptr<JSONResponseSerializer> JSONResponseSerializer::serializerWithReadingOptions(quint64 options)
{
    auto serializer = std::make_shared<JSONResponseSerializer>();
    serializer->setReadingOptions(options);
    return serializer;
}

// For example {"a":null,"b":[null,{"c":null}]} becomes {"b":[null,{}]}: a map left empty stays in
// place.
QVariant JSONResponseSerializer::removingNullValues(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(removingNullValues(element));
        return list;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            // Qt turns a JSON null into a QVariant holding nullptr, so this type test finds it; an
            // empty string or a zero is kept.
            if (it.value().typeId() == QMetaType::Nullptr)
                continue;
            map.insert(it.key(), removingNullValues(it.value()));
        }
        return map;
    }
    return value;
}

QVariant JSONResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                platform::Error *error) const
{
    return parseValidated(response, data, error, [&](platform::Error *decodingFailure) -> QVariant {
        QString encoding = stringEncoding();
        const QString named = response.textEncodingName();
        // The response's own charset wins, but only if Qt has a decoder for it; with an unknown
        // name the serializer's stringEncoding() stays in force.
        if (!named.isEmpty() && QStringDecoder(named.toLatin1().constData()).isValid())
            encoding = named;
        QStringDecoder decoder(encoding.toLatin1().constData());
        // decode() converts lazily, while the QString is being built, so hasError() tells
        // something only after this line.
        const QString text = decoder.isValid() ? decoder.decode(data) : QString();
        if (!decoder.isValid() || decoder.hasError()) {
            // Bytes that are not text in their character set are a decoding failure, not
            // an empty answer.
            *decodingFailure = decodingError(
                response, data, networkingText("Data failed decoding in its character set: %1").arg(encoding));
            return {};
        }
        // An empty body or a single space counts as an answer without an object. Two spaces go on
        // to the parser.
        if (text == u" " || text.isEmpty())
            return {};
        QJsonParseError parseError;
        // fromJson reads UTF-8, whatever the body arrived in. The offset in the error below
        // therefore counts bytes of this converted text: an "é" sent as one Latin-1 byte counts as
        // two.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *decodingFailure = platform::Error(
                prefixed("error.json"), 3840,
                {{platform::Error::LocalizedDescriptionKey,
                  networkingText("The data couldn\u2019t be read because it isn\u2019t in the correct format.")},
                 {platform::Error::LocalizedFailureReasonKey,
                  QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)}});
            return {};
        }
        return m_removesKeysWithNullValues ? removingNullValues(document.toVariant()) : document.toVariant();
    });
}

QVariantMap JSONResponseSerializer::encode() const
{
    QVariantMap map = HTTPResponseSerializer::encode();
    map.insert(QStringLiteral("readingOptions"), m_readingOptions);
    map.insert(QStringLiteral("removesKeysWithNullValues"), m_removesKeysWithNullValues);
    return map;
}

void JSONResponseSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPResponseSerializer::decodeFrom(map);
    // Keys missing from the map read as 0 and false, the same as the defaults of a new serializer.
    m_readingOptions = map.value(QStringLiteral("readingOptions")).toULongLong();
    m_removesKeysWithNullValues = map.value(QStringLiteral("removesKeysWithNullValues")).toBool();
}

std::shared_ptr<HTTPResponseSerializer> JSONResponseSerializer::clone() const
{
    auto copy = serializerWithReadingOptions(m_readingOptions);
    copy->setRemovesKeysWithNullValues(m_removesKeysWithNullValues);
    return copy;
}

} // namespace http
