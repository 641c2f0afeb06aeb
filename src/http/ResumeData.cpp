/*
 * Turns the state of a stopped download into a CBOR map and back. Encoding writes each value under
 * a text key, with the request as a nested map; decoding checks size, syntax and version first,
 * then the request, then the kept part and its validator, and stops at the first group that fails.
 * Values go through a reader whose single flag remembers a wrong type or range, so a group is read
 * first and judged once. A key renamed on one side must be renamed on the other, because a missing
 * key often falls back to a default without an error.
 */
#include "http/ResumeData.h"

#include "http/HeaderFields.h"

#include "http/Networking.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <cmath>

namespace http {

namespace {

// decode() accepts this number alone, so a change in the meaning of the keys needs a new number to
// keep earlier data from being misread.
constexpr qint64 Version = 2;
// Counted in bytes for byte arrays, but in UTF-16 units for strings.
constexpr qsizetype MaximumFieldSize = 8192;

QCborValue text(const char *key) { return QCborValue(QLatin1String(key)); }

// Reads one typed field of a map; `ok` turns false at the first value of a wrong type.
class FieldReader {
public:
    explicit FieldReader(const QCborMap &map) : m_map(map) {}
    // Nothing sets this back to true, so one check after several reads covers them all.
    bool ok = true;

    // Tells a missing key from one that holds the fallback, which integer() and boolean() do not
    // report.
    bool has(const char *key) const { return m_map.contains(QLatin1String(key)); }
    // A missing key gives the fallback and leaves `ok` alone; a wrong type or a number outside the
    // inclusive bounds gives the fallback too, but clears `ok`.
    qint64 integer(const char *key, qint64 fallback, qint64 minimum, qint64 maximum)
    {
        const QCborValue value = m_map.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isInteger() || value.toInteger() < minimum || value.toInteger() > maximum) {
            ok = false;
            return fallback;
        }
        return value.toInteger();
    }
    bool boolean(const char *key, bool fallback)
    {
        const QCborValue value = m_map.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isBool()) {
            ok = false;
            return fallback;
        }
        return value.toBool();
    }
    QByteArray bytes(const char *key, qsizetype maximum)
    {
        return bytesOf(m_map.value(QLatin1String(key)), maximum);
    }
    // An absent value reads as empty without clearing `ok`, so a caller that needs the bytes must
    // test the result itself, as decode() does with the tail's size.
    QByteArray bytesOf(const QCborValue &value, qsizetype maximum)
    {
        if (value.isUndefined())
            return {};
        if (!value.isByteArray() || value.toByteArray().size() > maximum) {
            ok = false;
            return {};
        }
        return value.toByteArray();
    }
    // Unlike the other readers this one has no default: a missing key is Undefined, not a string,
    // and clears `ok`.
    QString string(const char *key)
    {
        const QCborValue value = m_map.value(QLatin1String(key));
        if (!value.isString() || value.toString().size() > MaximumFieldSize) {
            ok = false;
            return {};
        }
        return value.toString();
    }
    QCborValue value(const char *key) const { return m_map.value(QLatin1String(key)); }

private:
    // Held by value, since the callers pass the temporary that toMap() returns.
    QCborMap m_map;
};

QCborMap encodeRequest(const URLRequest &request)
{
    // Each field is a two-element array of name and value inside an outer array, which keeps the
    // order of the fields.
    QCborArray headers;
    for (const auto &field : request.allHeaderFields())
        headers.append(QCborArray{field.first, field.second});
    QCborMap map;
    // Fully encoded, because decodeRequest() parses the address in strict mode, which rejects
    // stray characters instead of mending them.
    map.insert(text("url"), request.url().toString(QUrl::FullyEncoded));
    map.insert(text("method"), request.method());
    map.insert(text("headers"), headers);
    map.insert(text("body"), request.body());
    // Stored in seconds as a fraction: 1500 milliseconds become 1.5.
    map.insert(text("timeoutInterval"), request.timeoutMilliseconds() / 1000.0);
    map.insert(text("maximumBodyLength"), request.maximumBodyLength());
    map.insert(text("allowsCellularAccess"), request.setting(QStringLiteral("allowsCellularAccess")).toBool());
    map.insert(text("cachePolicy"), request.setting(QStringLiteral("cachePolicy")).toLongLong());
    map.insert(text("HTTPShouldHandleCookies"), request.setting(QStringLiteral("HTTPShouldHandleCookies")).toBool());
    map.insert(text("HTTPShouldUsePipelining"), request.setting(QStringLiteral("HTTPShouldUsePipelining")).toBool());
    map.insert(text("networkServiceType"), request.setting(QStringLiteral("networkServiceType")).toLongLong());
    return map;
}

// Writes `reason` without testing it, so the pointer must not be null.
std::optional<URLRequest> decodeRequest(const QCborValue &value, QString *reason)
{
    if (!value.isMap()) {
        *reason = QStringLiteral("it holds no request");
        return std::nullopt;
    }
    FieldReader fields(value.toMap());
    const QUrl url(fields.string("url"), QUrl::StrictMode);
    // Lower case makes the comparison below independent of how the scheme was written.
    const QString scheme = url.scheme().toLower();
    // A missing or overlong address clears `ok` and is refused here together with one that parses
    // but has no host.
    if (!fields.ok || !url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        *reason = QStringLiteral("its address is not a web address");
        return std::nullopt;
    }
    const QByteArray method = fields.bytes("method", 32);
    if (!fields.ok || !headerfields::isToken(method)) {
        *reason = QStringLiteral("its method is not one");
        return std::nullopt;
    }
    URLRequest request(url, method);
    const QCborValue headers = fields.value("headers");
    if (!headers.isUndefined()) {
        if (!headers.isArray() || headers.toArray().size() > 256) {
            *reason = QStringLiteral("its header fields are damaged");
            return std::nullopt;
        }
        for (const QCborValue &entry : headers.toArray()) {
            // An entry that is no array becomes an empty one, whose elements read as Undefined and
            // then as empty bytes. The reads can therefore come before the check below, which
            // refuses the entry by its type and its element count.
            const QCborArray pair = entry.toArray();
            const QByteArray name = fields.bytesOf(pair.at(0), MaximumFieldSize);
            const QByteArray field = fields.bytesOf(pair.at(1), MaximumFieldSize);
            if (!entry.isArray() || pair.size() != 2 || !fields.ok || !headerfields::isToken(name) || !headerfields::isFieldValue(field)) {
                *reason = QStringLiteral("its header fields are damaged");
                return std::nullopt;
            }
            request.setValue(field, name);
        }
    }
    // A missing body is an empty one. A wrong type or too great a size only clears `ok` here, and
    // the check after the settings refuses it.
    request.setBody(fields.bytes("body", ResumeData::MaximumSize));
    const QCborValue timeout = fields.value("timeoutInterval");
    if (!timeout.isUndefined()) {
        // Whole numbers are taken as well as fractions. Any other type yields -1 and is refused
        // below.
        const double seconds = timeout.isInteger() ? double(timeout.toInteger()) : timeout.toDouble(-1);
        // The range runs from one millisecond to 2147483 seconds; the latter is 2147483000
        // milliseconds, still under the int limit of 2147483647. NaN needs the finite test, since
        // both comparisons are false for it.
        if (!(timeout.isDouble() || timeout.isInteger()) || !std::isfinite(seconds) || seconds < 0.001
            || seconds > ResumeData::MaximumTimeoutInterval) {
            *reason = QStringLiteral("its time-out is out of range");
            return std::nullopt;
        }
        request.setTimeoutInterval(seconds);
    }
    // The lower bound lets -1 through as well as real lengths. Missing settings from here on take
    // their defaults, while damaged ones are gathered in `ok` for one refusal.
    request.setMaximumBodyLength(fields.integer("maximumBodyLength", URLRequest::NoBodyLimit, -1, std::numeric_limits<qint64>::max()));
    request.setSetting(QStringLiteral("allowsCellularAccess"), fields.boolean("allowsCellularAccess", true));
    request.setSetting(QStringLiteral("cachePolicy"), fields.integer("cachePolicy", 0, 0, 16));
    request.setSetting(QStringLiteral("HTTPShouldHandleCookies"), fields.boolean("HTTPShouldHandleCookies", true));
    request.setSetting(QStringLiteral("HTTPShouldUsePipelining"), fields.boolean("HTTPShouldUsePipelining", false));
    request.setSetting(QStringLiteral("networkServiceType"), fields.integer("networkServiceType", 0, 0, 64));
    if (!fields.ok) {
        *reason = QStringLiteral("its request settings are damaged");
        return std::nullopt;
    }
    return request;
}

} // namespace

QByteArray ResumeData::encode() const
{
    QCborMap map;
    map.insert(text("version"), Version);
    map.insert(text("request"), encodeRequest(request));
    map.insert(text("name"), fileName);
    // The unsigned numbers are stored as signed ones with the same bits: the largest 64-bit value
    // is written as -1, and decode() casts it back.
    map.insert(text("device"), qint64(file.device));
    map.insert(text("inode"), qint64(file.inode));
    map.insert(text("size"), file.size);
    map.insert(text("tail"), file.tail);
    map.insert(text("offset"), offset);
    map.insert(text("etag"), validator.etag());
    map.insert(text("lastModified"), validator.lastModified());
    return QCborValue(map).toCbor();
}

std::optional<ResumeData> ResumeData::decode(const QByteArray &bytes, QString *reason)
{
    QString why;
    // The caller may pass no `reason`; decodeRequest() needs a real string, so it gets `why` and
    // the text is handed on from there.
    const auto refuse = [&](const QString &text) {
        if (reason)
            *reason = text;
        return std::nullopt;
    };
    // Checked before parsing, so oversized input costs no parsing work.
    if (bytes.isEmpty() || bytes.size() > MaximumSize)
        return refuse(QStringLiteral("it is empty or too large"));
    QCborParserError parseError;
    const QCborValue root = QCborValue::fromCbor(bytes, &parseError);
    if (parseError.error != QCborError::NoError || !root.isMap())
        return refuse(QStringLiteral("it is damaged"));
    FieldReader fields(root.toMap());
    // With both bounds equal to Version, any other number clears `ok`; a missing version yields 0
    // and fails the comparison instead.
    if (fields.integer("version", 0, Version, Version) != Version || !fields.ok)
        return refuse(QStringLiteral("it is of another kind"));
    ResumeData data;
    const auto request = decodeRequest(fields.value("request"), &why);
    if (!request)
        return refuse(why);
    data.request = *request;
    constexpr qint64 Largest = qint64(1) << 53;
    data.fileName = fields.string("name");
    // The whole signed range is allowed, because a large unsigned number comes back negative.
    data.file.device = quint64(fields.integer("device", 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
    data.file.inode = quint64(fields.integer("inode", 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
    data.file.size = fields.integer("size", -1, 0, Largest);
    data.file.tail = fields.bytes("tail", 64);
    data.offset = fields.integer("offset", -1, 0, Largest);
    const QByteArray etag = fields.bytes("etag", MaximumFieldSize);
    const QByteArray lastModified = fields.bytes("lastModified", MaximumFieldSize);
    // Absent numbers leave `ok` true, hence the separate tests for their keys. The tail must be
    // exactly 32 bytes: one of 40 passes the reader's bound of 64 but is refused here, as is a
    // missing one, which reads as empty.
    if (!fields.ok || !fields.has("size") || !fields.has("offset") || !fields.has("device") || !fields.has("inode")
        || data.file.tail.size() != 32)
        return refuse(QStringLiteral("its kept part is damaged"));
    // An offset equal to the size is valid: all of the kept file then counts.
    if (data.offset > data.file.size)
        return refuse(QStringLiteral("its offset is out of range"));
    if (!headerfields::isFieldValue(etag) || !headerfields::isFieldValue(lastModified))
        return refuse(QStringLiteral("its validator is damaged"));
    data.validator = ResumeValidator(etag, lastModified);
    return data;
}

} // namespace http
