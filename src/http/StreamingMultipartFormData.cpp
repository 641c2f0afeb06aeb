/*
 * Builds a multipart/form-data request from parts held in memory, in files or in streams. Each
 * append method makes the part's headers and hands them to appendPart(), which adds the part to
 * one shared body stream; finalizing attaches that stream to the request and sets the type and
 * length headers. One boundary, chosen at construction, serves every part and the Content-Type
 * header. All parts must be appended before finalizing, because the length is counted then.
 */
#include "http/StreamingMultipartFormData.h"

#include "http/HTTPRequestSerializer.h"
#include "http/Networking.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace http {

StreamingMultipartFormData::StreamingMultipartFormData(URLRequest request, QStringConverter::Encoding encoding)
    : m_request(std::move(request)), m_encoding(encoding),
      m_bodyStream(std::make_shared<MultipartBodyStream>(encoding))
{
    // Two 32-bit random numbers, each padded to eight hexadecimal digits, give sixteen digits in
    // all: 0x1A2B becomes 00001A2B. The padding keeps the boundary's length constant.
    auto *random = QRandomGenerator::system();
    const QString digits = QStringLiteral("%1%2")
                               .arg(random->generate(), 8, 16, QLatin1Char('0'))
                               .arg(random->generate(), 8, 16, QLatin1Char('0'));
    m_boundary = "Boundary+" + digits.toUpper().toLatin1();
}

QList<QPair<QString, QString>> StreamingMultipartFormData::fileHeaders(const QString &name, const QString &fileName,
                                                                       const QString &mimeType)
{
    // Both names are substituted in one call, so a "%2" inside `name` stays as it is instead of
    // being replaced by the file name.
    return {{QStringLiteral("Content-Disposition"),
             QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, fileName)},
            {QStringLiteral("Content-Type"), mimeType}};
}

void StreamingMultipartFormData::appendPart(const QList<QPair<QString, QString>> &headers,
                                            HTTPBodyPart::BodySource body, quint64 length)
{
    auto part = std::make_shared<HTTPBodyPart>();
    part->stringEncoding = m_encoding;
    part->headers = headers;
    part->boundary = m_boundary;
    part->body = std::move(body);
    part->bodyContentLength = length;
    m_bodyStream->appendHTTPBodyPart(part);
}

bool StreamingMultipartFormData::appendPartWithFileURL(const QUrl &fileURL, const QString &name, platform::Error *error)
{
    const QString path = fileURL.toLocalFile();
    // Judged by the file name's extension alone, without reading the file. An unknown extension
    // falls back to application/octet-stream.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString mime = type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    // A URL that is not local gives an empty path above and is refused by this overload.
    return appendPartWithFileURL(fileURL, name, QFileInfo(path).fileName(), mime, error);
}

bool StreamingMultipartFormData::appendPartWithFileURL(const QUrl &fileURL, const QString &name, const QString &fileName,
                                                       const QString &mimeType, platform::Error *error)
{
    const auto refuse = [error](const char *reason) {
        if (error)
            *error = platform::Error(HTTPRequestSerializer::ErrorDomain, -1000,
                                     {{platform::Error::LocalizedFailureReasonKey, networkingText(reason)}});
        return false;
    };
    if (!fileURL.isLocalFile())
        return refuse("Expected URL to be a file URL");
    // A directory exists but is no file, so it is refused with the same reason as a missing path.
    const QFileInfo info(fileURL.toLocalFile());
    if (!info.exists() || !info.isFile())
        return refuse("File URL not reachable.");
    if (!info.isReadable())
        return refuse("The file cannot be read.");
    // The path is absolute, so a later change of working directory does not matter. The length is
    // the file's size at this moment.
    appendPart(fileHeaders(name, fileName, mimeType), info.absoluteFilePath(), quint64(info.size()));
    return true;
}

void StreamingMultipartFormData::appendPartWithInputStream(std::shared_ptr<QIODevice> stream, const QString &name,
                                                           const QString &fileName, quint64 length, const QString &mimeType)
{
    // The length is the caller's word; nothing here measures the stream.
    appendPart(fileHeaders(name, fileName, mimeType), std::move(stream), length);
}

void StreamingMultipartFormData::appendPartWithFileData(const QByteArray &data, const QString &name,
                                                        const QString &fileName, const QString &mimeType)
{
    appendPartWithHeaders(fileHeaders(name, fileName, mimeType), data);
}

void StreamingMultipartFormData::appendPartWithFormData(const QByteArray &data, const QString &name)
{
    appendPartWithHeaders({{QStringLiteral("Content-Disposition"), QStringLiteral("form-data; name=\"%1\"").arg(name)}}, data);
}

void StreamingMultipartFormData::appendPartWithHeaders(const QList<QPair<QString, QString>> &headers, const QByteArray &body)
{
    appendPart(headers, body, quint64(body.size()));
}

void StreamingMultipartFormData::throttleBandwidthWithPacketSize(qint64 bytes, double delay)
{
    m_bodyStream->setNumberOfBytesInPacket(bytes);
    m_bodyStream->setDelay(delay);
}

URLRequest StreamingMultipartFormData::requestByFinalizingMultipartFormData()
{
    // With no parts the request goes back as it was given, without a multipart Content-Type.
    if (m_bodyStream->isEmpty())
        return m_request;
    // Set before the length is asked for below, so that the count is taken with the boundaries in
    // their final form.
    m_bodyStream->setInitialAndFinalBoundaries();
    m_request.setBodyStream(m_bodyStream);
    m_request.setValue("multipart/form-data; boundary=" + m_boundary, "Content-Type");
    // A fixed number from here on: a part appended later would not change this header.
    m_request.setValue(QByteArray::number(m_bodyStream->contentLength()), "Content-Length");
    return m_request;
}

} // namespace http
