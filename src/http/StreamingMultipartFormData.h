#pragma once

#include "http/MultipartBodyStream.h"
#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QUrl>

namespace http {

// Collects the parts of a multipart/form-data body (form fields, files, data, devices)
// and finally installs the streamed body on its request, with "Content-Type" naming the
// boundary and "Content-Length" the exact size.
class StreamingMultipartFormData {
public:
    StreamingMultipartFormData(URLRequest request, QStringConverter::Encoding encoding);

    QByteArray boundary() const { return m_boundary; }
    std::shared_ptr<MultipartBodyStream> bodyStream() const { return m_bodyStream; }

    // A file part named after the file, typed from its extension ("application/octet-stream"
    // when unknown). False, with an error, for a URL that is not a reachable local file.
    bool appendPartWithFileURL(const QUrl &fileURL, const QString &name, platform::Error *error);
    bool appendPartWithFileURL(const QUrl &fileURL, const QString &name, const QString &fileName,
                               const QString &mimeType, platform::Error *error);
    void appendPartWithInputStream(std::shared_ptr<QIODevice> stream, const QString &name, const QString &fileName,
                                   quint64 length, const QString &mimeType);
    void appendPartWithFileData(const QByteArray &data, const QString &name, const QString &fileName,
                                const QString &mimeType);
    void appendPartWithFormData(const QByteArray &data, const QString &name);
    void appendPartWithHeaders(const QList<QPair<QString, QString>> &headers, const QByteArray &body);
    void throttleBandwidthWithPacketSize(qint64 bytes, double delay);

    URLRequest requestByFinalizingMultipartFormData();

private:
    void appendPart(const QList<QPair<QString, QString>> &headers, HTTPBodyPart::BodySource body, quint64 length);
    static QList<QPair<QString, QString>> fileHeaders(const QString &name, const QString &fileName, const QString &mimeType);

    URLRequest m_request;
    QStringConverter::Encoding m_encoding;
    QByteArray m_boundary;
    std::shared_ptr<MultipartBodyStream> m_bodyStream;
};

} // namespace http
