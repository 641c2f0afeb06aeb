/*
 * Turns an address, parameters and default headers into a ready request. requestWithMethod()
 * checks the address, applies the changed settings and passes on to requestBySerializingRequest(),
 * which fills in missing headers and puts the parameters into the address or a form body,
 * depending on the method. requestWithBody() is the matching path for serializers that write
 * another body format, and multipartFormRequestWithMethod() sends the parameters as form parts
 * instead. These builders answer nullopt on failure. The language override is shared by all
 * serializers and guarded by a mutex.
 */
#include "http/HTTPRequestSerializer.h"

#include "http/DispatchQueue.h"
#include "http/HeaderFields.h"
#include "http/JSONRequestSerializer.h"
#include "http/MultipartBodyStream.h"
#include "http/Networking.h"
#include "http/PropertyListRequestSerializer.h"
#include "http/QueryStringPair.h"
#include "http/StreamingMultipartFormData.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSaveFile>
#include <QSysInfo>

namespace http {

namespace {
QMutex &languageMutex()
{
    static QMutex mutex;
    return mutex;
}
// Touch the returned reference only while holding languageMutex(). An empty optional means that
// the system's languages apply.
std::optional<QStringList> &languageOverride()
{
    static std::optional<QStringList> languages;
    return languages;
}

QByteArray acceptLanguage()
{
    QList<QByteArray> entries;
    const QStringList languages = HTTPRequestSerializer::preferredLanguages();
    for (int i = 0; i < languages.size(); ++i) {
        // The weight drops by 0.1 per language: 1, 0.9, 0.8 and so on. The sixth gets 0.5 and ends
        // the loop, so later languages are not sent. Printing one significant digit hides the
        // float's rounding error: en and de give "en;q=1, de;q=0.9".
        const float q = 1.0f - float(i) * 0.1f;
        entries.append(languages.at(i).toUtf8() + ";q=" + QByteArray::number(q, 'g', 1));
        if (q <= 0.5f)
            break;
    }
    return entries.join(", ");
}
} // namespace

QStringList HTTPRequestSerializer::preferredLanguages()
{
    QMutexLocker locker(&languageMutex());
    if (languageOverride())
        return *languageOverride();
    return QLocale::system().uiLanguages();
}

// Pass nullopt to go back to the system's languages. Accept-Language is written in the
// constructor, so serializers that exist already keep their old value.
void HTTPRequestSerializer::setPreferredLanguagesOverride(std::optional<QStringList> languages)
{
    QMutexLocker locker(&languageMutex());
    languageOverride() = std::move(languages);
}

QByteArray HTTPRequestSerializer::defaultUserAgent()
{
    QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (executable.isEmpty())
        executable = QCoreApplication::applicationName();
    // The system's name is read from disk, so once; the version is read at every call,
    // since it may be set after the first request.
    static const QString system = QSysInfo::prettyProductName();
    const QString text = QStringLiteral("%1/%2 (%3)").arg(executable, QCoreApplication::applicationVersion(), system);
    // Header values must be ASCII: decompose accented letters and drop what is left over.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QByteArray ascii;
    // "Café" comes out as "Cafe": its é splits into e and a combining accent, which the range
    // check drops. Line breaks and other control characters go too, and so does a letter with no
    // decomposition, such as ø.
    for (QChar c : decomposed)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            ascii.append(char(c.unicode()));
    return ascii;
}

HTTPRequestSerializer::HTTPRequestSerializer()
{
    setValue(acceptLanguage(), "Accept-Language");
    const QByteArray userAgent = defaultUserAgent();
    if (!userAgent.isEmpty())
        setValue(userAgent, "User-Agent");
}

HTTPRequestSerializer::~HTTPRequestSerializer() = default;

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::serializer()
{
    return std::make_shared<HTTPRequestSerializer>();
}

const QStringList &HTTPRequestSerializer::observedSettings()
{
    // setSetting() accepts only these names, and changedSettings() lists them in this order,
    // whatever order they were set in.
    static const QStringList names{QStringLiteral("allowsCellularAccess"), QStringLiteral("cachePolicy"),
                                   QStringLiteral("HTTPShouldHandleCookies"), QStringLiteral("HTTPShouldUsePipelining"),
                                   QStringLiteral("networkServiceType"), QStringLiteral("timeoutInterval")};
    return names;
}

void HTTPRequestSerializer::setSetting(const QString &name, const QVariant &value)
{
    if (!observedSettings().contains(name))
        return;
    // An invalid value removes the entry, so that the request keeps its own default. A value that
    // happens to equal that default still counts as changed.
    if (value.isValid())
        m_settings.insert(name, value);
    else
        m_settings.remove(name);
}

QStringList HTTPRequestSerializer::changedSettings() const
{
    QStringList changed;
    for (const QString &name : observedSettings())
        if (m_settings.contains(name))
            changed.append(name);
    return changed;
}

// Default headers are compared exactly, as keys the caller chose.
void HTTPRequestSerializer::setValue(const QByteArray &value, const QByteArray &field)
{
    headerfields::set(m_headers, value, field, Qt::CaseSensitive);
}

QByteArray HTTPRequestSerializer::valueForHTTPHeaderField(const QByteArray &field) const
{
    return headerfields::value(m_headers, field, Qt::CaseSensitive);
}

void HTTPRequestSerializer::setAuthorizationHeaderFieldWithUsername(const QString &user, const QString &password)
{
    // User a with password b gives "a:b", sent as "Basic YTpi". One arg() call fills both places,
    // so a "%2" in the user name stays as typed.
    setValue("Basic " + QStringLiteral("%1:%2").arg(user, password).toUtf8().toBase64(), "Authorization");
}

void HTTPRequestSerializer::setAuthorizationHeaderFieldWithToken(const QString &token)
{
    setValue("Token token=\"" + token.toUtf8() + '"', "Authorization");
}

void HTTPRequestSerializer::clearAuthorizationHeader() { setValue(QByteArray(), "Authorization"); }

void HTTPRequestSerializer::setQueryStringSerializationWithStyle(quint64 style)
{
    m_queryStyle = style;
    // requestBySerializingRequest() prefers the block, so it has to go for the built-in encoding
    // to apply again.
    m_queryBlock = nullptr;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const QByteArray &method, const QString &URLString,
                                                                   const QVariant &parameters, platform::Error *error) const
{
    const QUrl url(URLString, QUrl::StrictMode);
    // Strict parsing refuses malformed addresses; the scheme test also refuses relative ones such
    // as "items/1", which QUrl itself accepts.
    if (!url.isValid() || url.scheme().isEmpty()) {
        if (error)
            *error = platform::Error(ErrorDomain, -1000,
                                     {{platform::Error::LocalizedDescriptionKey,
                                       networkingText("\u201c%1\u201d is not a valid address.").arg(URLString)}});
        return std::nullopt;
    }
    URLRequest request(url, method);
    for (const QString &name : changedSettings())
        request.setSetting(name, m_settings.value(name));
    return requestBySerializingRequest(request, parameters, error);
}

URLRequest HTTPRequestSerializer::withDefaultHeaders(const URLRequest &request) const
{
    URLRequest copy = request;
    for (const auto &h : m_headers)
        if (!copy.hasHeader(h.first))
            copy.setValue(h.second, h.first);
    return copy;
}

std::optional<URLRequest> HTTPRequestSerializer::requestBySerializingRequest(const URLRequest &request,
                                                                             const QVariant &parameters,
                                                                             platform::Error *error) const
{
    URLRequest copy = withDefaultHeaders(request);
    // Without parameters the request is done: no query, body or Content-Type is added.
    if (!parameters.isValid())
        return copy;
    platform::Error failure;
    const std::optional<QByteArray> query = m_queryBlock ? m_queryBlock(request, parameters, &failure)
                                                         : QueryStringPair::queryString(parameters, m_stringEncoding, &failure);
    if (!query) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    if (m_methodsInURI.contains(request.method().toUpper())) {
        // Joined in encoded form, so that escapes already present are not encoded twice. "/a?x=1"
        // with "y=2" becomes "/a?x=1&y=2", and "/a" becomes "/a?y=2".
        const QByteArray base = copy.url().toEncoded();
        copy.setURL(QUrl::fromEncoded(base + (copy.url().hasQuery() ? '&' : '?') + *query));
    } else {
        if (!copy.hasHeader("Content-Type"))
            copy.setValue("application/x-www-form-urlencoded", "Content-Type");
        copy.setBody(*query);
    }
    return copy;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithBody(
    const URLRequest &request, const QVariant &parameters, const QByteArray &contentType,
    const std::function<std::optional<QByteArray>(platform::Error *)> &write, platform::Error *error) const
{
    // Named in full to call this class's version: a virtual call could land in an override that
    // itself calls requestWithBody(), without end.
    if (m_methodsInURI.contains(request.method().toUpper()))
        return HTTPRequestSerializer::requestBySerializingRequest(request, parameters, error);
    URLRequest copy = withDefaultHeaders(request);
    if (!parameters.isValid())
        return copy;
    platform::Error failure;
    const std::optional<QByteArray> body = write(&failure);
    if (!body) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    if (!copy.hasHeader("Content-Type"))
        copy.setValue(contentType, "Content-Type");
    copy.setBody(*body);
    return copy;
}

std::optional<URLRequest> HTTPRequestSerializer::multipartFormRequestWithMethod(const QByteArray &method,
                                                                                const QString &URLString,
                                                                                const QVariant &parameters,
                                                                                const MultipartBody &block,
                                                                                platform::Error *error) const
{
    // The parameters are held back with an invalid QVariant; passed on here, they would land in
    // the address or a form body as well as in the parts.
    auto request = requestWithMethod(method, URLString, QVariant(), error);
    if (!request)
        return std::nullopt;
    StreamingMultipartFormData form(*request, QStringConverter::Utf8);
    if (parameters.isValid()) {
        for (const QueryStringPair &pair : QueryStringPair::pairs(parameters)) {
            QByteArray data;
            // Bytes go out untouched, null and invalid values become an empty part, and the rest
            // is sent as text.
            if (pair.value.typeId() == QMetaType::QByteArray) {
                data = pair.value.toByteArray();
            } else if (pair.value.isValid() && pair.value.typeId() != QMetaType::Nullptr) {
                const auto text = QueryStringPair::text(pair.value);
                QStringEncoder encoder(m_stringEncoding);
                if (text)
                    data = encoder.encode(*text);
                // hasError() is read after the assignment, because encode() converts only when its
                // result is turned into bytes. It catches characters the encoding lacks, such as a
                // euro sign in Latin-1.
                if (!text || encoder.hasError()) {
                    if (error)
                        *error = platform::Error(ErrorDomain, -1,
                                                 {{platform::Error::LocalizedDescriptionKey,
                                                   networkingText("The value of \u201c%1\u201d cannot be sent.").arg(pair.field)}});
                    return std::nullopt;
                }
            }
            form.appendPartWithFormData(data, pair.field);
        }
    }
    if (block)
        block(form);
    return form.requestByFinalizingMultipartFormData();
}

// Copies the body stream into a file and returns a request without that stream. It returns before
// the file is written, so the file must not be used until completion reports no error. With no
// body stream to begin with, nothing is queued and completion is not called.
URLRequest HTTPRequestSerializer::requestWithMultipartFormRequest(const URLRequest &request, const QString &filePath,
                                                                  std::function<void(const platform::Error &)> completion) const
{
    URLRequest copy = request;
    const auto body = request.bodyStream();
    if (!body)
        return copy;
    copy.setBodyStream(nullptr);
    static const auto spoolQueue = DispatchQueue::concurrent(prefixed("networking.multipart.spool"), 2);
    // The captured pointer keeps the stream alive until it has been read. The original request
    // holds the same stream, so its body is used up by this.
    spoolQueue->async([body, filePath, completion] {
        platform::Error failure;
        // QSaveFile writes to a temporary file and renames it in commit(), so a failed run leaves
        // whatever was at filePath unchanged.
        QSaveFile file(filePath);
        const auto fail = [&failure](const QString &text) {
            failure = platform::Error(HTTPRequestSerializer::ErrorDomain, -1,
                                      {{platform::Error::LocalizedDescriptionKey, text}});
        };
        if (!body->isOpen() && !body->open(QIODevice::ReadOnly))
            fail(body->errorString());
        else if (!file.open(QIODevice::WriteOnly))
            fail(file.errorString());
        char buffer[1024];
        // The failure test comes first, so a stream that did not open is not read. A short write
        // counts as a failure too and ends the loop.
        while (failure.isNull() && !body->atEnd()) {
            const qint64 read = body->read(buffer, sizeof buffer);
            if (read < 0) {
                fail(body->errorString());
                break;
            }
            if (read == 0)
                break;
            if (file.write(buffer, read) != read)
                fail(file.errorString());
        }
        body->close();
        if (failure.isNull() && !file.commit())
            fail(file.errorString());
        if (!failure.isNull())
            file.cancelWriting();
        if (completion)
            platform::runOnMainThreadLater([completion, failure] { completion(failure); });
    });
    return copy;
}

QVariantMap HTTPRequestSerializer::encode() const
{
    // The class name lets decode() pick the right serializer. Settings, the string encoding and a
    // query block are not stored.
    return {{QStringLiteral("class"), className()},
            {QStringLiteral("mutableHTTPRequestHeaders"), headerfields::toVariant(m_headers)},
            {QStringLiteral("queryStringSerializationStyle"), m_queryStyle}};
}

void HTTPRequestSerializer::decodeFrom(const QVariantMap &map)
{
    // The stored headers replace those the constructor set, language and user agent included. A
    // missing style reads as 0.
    m_headers = headerfields::fromVariant(map.value(QStringLiteral("mutableHTTPRequestHeaders")));
    m_queryStyle = map.value(QStringLiteral("queryStringSerializationStyle")).toULongLong();
}

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::decode(const QVariantMap &map)
{
    // A new serializer class needs a branch below: an unknown name answers null, and the manager's
    // decode() then keeps its default.
    const QString name = map.value(QStringLiteral("class")).toString();
    std::shared_ptr<HTTPRequestSerializer> serializer;
    if (name == u"JSONRequestSerializer")
        serializer = JSONRequestSerializer::serializer();
    else if (name == u"PropertyListRequestSerializer")
        serializer = PropertyListRequestSerializer::serializer();
    else if (name == u"HTTPRequestSerializer")
        serializer = HTTPRequestSerializer::serializer();
    else
        return nullptr;
    serializer->decodeFrom(map);
    return serializer;
}

void HTTPRequestSerializer::copyInto(HTTPRequestSerializer &copy) const
{
    copy.m_headers = m_headers;
    copy.m_queryStyle = m_queryStyle;
    copy.m_queryBlock = m_queryBlock;
}

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::clone() const
{
    // Makes a plain HTTPRequestSerializer, so a subclass needs its own clone() to keep its type.
    auto copy = serializer();
    copyInto(*copy);
    return copy;
}

} // namespace http
