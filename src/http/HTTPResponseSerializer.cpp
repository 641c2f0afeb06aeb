/*
 * Decides whether a response is acceptable by its status code and media type, and gives parsing
 * serializers one shared route. On that route parseValidated asks passesGate, which calls
 * validateResponse, and then runs the supplied parser and joins the errors. The base class's own
 * responseObject skips the gate: it validates, then answers the bytes whatever the outcome. The
 * rest turns the acceptance sets into a variant map and back, with decode choosing the concrete
 * class by its stored name.
 */
#include "http/HTTPResponseSerializer.h"

#include "http/CompoundResponseSerializer.h"
#include "http/ImageResponseSerializer.h"
#include "http/JSONResponseSerializer.h"
#include "http/Networking.h"
#include "http/PropertyListResponseSerializer.h"
#include "http/URLError.h"
#include "http/XMLDocumentResponseSerializer.h"
#include "http/XMLParserResponseSerializer.h"

namespace http {

// Only the status codes get a default. The content types stay unset, so media types are not
// checked until a set is given.
HTTPResponseSerializer::HTTPResponseSerializer() : m_acceptableStatusCodes(successStatusCodes()) {}
HTTPResponseSerializer::~HTTPResponseSerializer() = default;

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::serializer()
{
    return std::make_shared<HTTPResponseSerializer>();
}

QSet<int> HTTPResponseSerializer::successStatusCodes()
{
    QSet<int> codes;
    for (int code = 200; code < 300; ++code)
        codes.insert(code);
    return codes;
}

namespace {
// Shared by both validation errors and decodingError, so handlers find the address and the
// response under the same keys in each.
QVariantMap failingInfo(const HTTPURLResponse &response, const QByteArray &data, const QString &description)
{
    QVariantMap info{{platform::Error::LocalizedDescriptionKey, description},
                     {urlerror::FailingURLKey, response.url()},
                     {HTTPResponseSerializer::FailingResponseKey, QVariant::fromValue(response)}};
    // Tests for null, not for empty: an empty but non-null body is still recorded, and only a null
    // one leaves the key out.
    if (!data.isNull())
        info.insert(HTTPResponseSerializer::FailingDataKey, data);
    return info;
}
} // namespace

// Runs both checks even when the first fails, with the content type first so that its error can
// sit beneath the status error. With only application/json accepted, a 404 carrying a text/html
// body gives BadServerResponse on top and CannotDecodeContentData below.
bool HTTPResponseSerializer::validateResponse(const HTTPURLResponse &response, const QByteArray &data,
                                              platform::Error *error) const
{
    // A null response has nothing to check, so it passes and `error` is left untouched.
    if (response.isNull())
        return true;
    bool valid = true;
    platform::Error validationError;
    const bool hasURL = response.url().isValid();
    // MIMEType() is lower case and has no parameters, so the accepted types must be written that
    // way too: "Text/JSON; charset=utf-8" is looked up as "text/json".
    if (m_acceptableContentTypes && !m_acceptableContentTypes->contains(response.MIMEType())) {
        valid = false;
        // The response is already invalid here. Without a body or a valid URL it stays so, but
        // with no content-type error to explain it.
        if (!data.isEmpty() && hasURL)
            validationError = platform::Error(
                ErrorDomain, urlerror::CannotDecodeContentData,
                failingInfo(response, data,
                            networkingText("Request failed: unacceptable content-type: %1").arg(response.MIMEType())));
    }
    if (m_acceptableStatusCodes && !m_acceptableStatusCodes->contains(response.statusCode()) && hasURL) {
        valid = false;
        const platform::Error statusError(
            ErrorDomain, urlerror::BadServerResponse,
            failingInfo(response, data,
                        networkingText("Request failed: %1 (%2)")
                            .arg(HTTPURLResponse::localizedStringForStatusCode(response.statusCode()))
                            .arg(response.statusCode())));
        validationError = urlerror::chain(statusError, validationError);
    }
    // Written on failure only, so after a success the caller's variable keeps its earlier value.
    // Callers should test the return value or pass a fresh error.
    if (!valid && error)
        *error = validationError;
    return valid;
}

// Walks from the outermost error down through the underlying ones and stops at a null error. This
// finds a content-type failure hidden under a status failure, as in a 404 with an unaccepted type.
bool HTTPResponseSerializer::isContentDecodingError(const platform::Error &error)
{
    if (error.isNull())
        return false;
    if (error.domain == ErrorDomain && error.code == urlerror::CannotDecodeContentData)
        return true;
    return isContentDecodingError(urlerror::underlying(error));
}

// Decides whether to parse, which is not the same as being valid. A 500 with an accepted type
// still passes when the caller takes an error, so the server's error body can be parsed; an error
// for an unaccepted type stops it. Without an error pointer every validation failure stops it, as
// the caller could not be told that the object came from a failed response.
bool HTTPResponseSerializer::passesGate(const HTTPURLResponse &response, const QByteArray &data,
                                        platform::Error *error) const
{
    platform::Error validation;
    const bool valid = validateResponse(response, data, &validation);
    if (error)
        *error = validation;
    if (valid)
        return true;
    return error && !isContentDecodingError(validation);
}

QVariant HTTPResponseSerializer::parseValidated(const HTTPURLResponse &response, const QByteArray &data,
                                                platform::Error *error,
                                                const std::function<QVariant(platform::Error *)> &parse) const
{
    platform::Error validation;
    // Hands on a null pointer when the caller gave none, because passesGate is stricter in that
    // case. Passing &validation every time would let failed responses through unreported.
    if (!passesGate(response, data, error ? &validation : nullptr)) {
        if (error)
            *error = validation;
        return {};
    }
    // The parser gets a real error object even when the caller passed none, so it may write to it
    // without a check.
    platform::Error parseError;
    const QVariant object = parse(&parseError);
    if (error)
        *error = urlerror::chain(parseError, validation);
    return object;
}

// Uses the same domain and code as a content-type rejection, so isContentDecodingError answers
// true for parse failures made here as well.
platform::Error HTTPResponseSerializer::decodingError(const HTTPURLResponse &response, const QByteArray &data,
                                                      const QString &description)
{
    return platform::Error(ErrorDomain, urlerror::CannotDecodeContentData, failingInfo(response, data, description));
}

// The validation result does not affect the return value: a 404 still yields its body, and only
// `error` tells the caller about it.
QVariant HTTPResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                platform::Error *error) const
{
    validateResponse(response, data, error);
    return data;
}

// An unset collection gets no key, which decodeFrom reads back as "any". An empty set is written
// as an empty list and stays a set that accepts nothing.
QVariantMap HTTPResponseSerializer::encode() const
{
    QVariantMap map{{QStringLiteral("class"), className()}};
    if (m_acceptableStatusCodes) {
        QVariantList codes;
        for (int code : *m_acceptableStatusCodes)
            codes.append(code);
        map.insert(QStringLiteral("acceptableStatusCodes"), codes);
    }
    if (m_acceptableContentTypes)
        map.insert(QStringLiteral("acceptableContentTypes"), QStringList(m_acceptableContentTypes->begin(), m_acceptableContentTypes->end()));
    return map;
}

void HTTPResponseSerializer::decodeFrom(const QVariantMap &map)
{
    if (map.contains(QStringLiteral("acceptableStatusCodes"))) {
        QSet<int> codes;
        for (const QVariant &code : map.value(QStringLiteral("acceptableStatusCodes")).toList())
            codes.insert(code.toInt());
        m_acceptableStatusCodes = codes;
    } else {
        // The constructor has already filled in 200 to 299, so a missing key must clear the set,
        // or "any" would come back as success codes only.
        m_acceptableStatusCodes.reset();
    }
    if (map.contains(QStringLiteral("acceptableContentTypes"))) {
        const QStringList types = map.value(QStringLiteral("acceptableContentTypes")).toStringList();
        m_acceptableContentTypes = QSet<QString>(types.begin(), types.end());
    } else {
        m_acceptableContentTypes.reset();
    }
}

// Creates the class first and then fills it through the virtual decodeFrom. A missing or unknown
// name gives null, which callers must check for. A new serializer class needs a branch here that
// matches its className().
std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::decode(const QVariantMap &map)
{
    const QString name = map.value(QStringLiteral("class")).toString();
    std::shared_ptr<HTTPResponseSerializer> serializer;
    if (name == u"JSONResponseSerializer")
        serializer = JSONResponseSerializer::serializer();
    else if (name == u"XMLParserResponseSerializer")
        serializer = XMLParserResponseSerializer::serializer();
    else if (name == u"XMLDocumentResponseSerializer")
        serializer = XMLDocumentResponseSerializer::serializer();
    else if (name == u"PropertyListResponseSerializer")
        serializer = PropertyListResponseSerializer::serializer();
    else if (name == u"ImageResponseSerializer")
        serializer = ImageResponseSerializer::serializer();
    else if (name == u"CompoundResponseSerializer")
        serializer = CompoundResponseSerializer::compoundSerializerWithResponseSerializers({});
    else if (name == u"HTTPResponseSerializer")
        serializer = HTTPResponseSerializer::serializer();
    else
        return nullptr;
    serializer->decodeFrom(map);
    return serializer;
}

// Creates a plain base object, so a subclass has to override this to keep its type. The sets are
// copied by value, and later changes to one serializer do not reach the other.
std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::clone() const
{
    auto copy = std::make_shared<HTTPResponseSerializer>();
    copy->m_acceptableStatusCodes = m_acceptableStatusCodes;
    copy->m_acceptableContentTypes = m_acceptableContentTypes;
    return copy;
}

} // namespace http
