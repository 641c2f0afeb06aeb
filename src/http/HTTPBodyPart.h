#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringConverter>
#include <memory>
#include <variant>

namespace http {

// One part of a multipart body: its boundary, its header lines and its body (bytes, a
// file or a device), produced phase by phase into the reader's buffer. The body must be
// exactly `bodyContentLength` bytes long, since "Content-Length" was computed from it: a
// body that ends early or runs on fails the read.
class HTTPBodyPart {
public:
    enum Phase { EncapsulationBoundary = 1, Headers = 2, Body = 3, FinalBoundary = 4, Done = 5 };
    using BodySource = std::variant<QByteArray, QString /* file path */, std::shared_ptr<QIODevice>>;

    HTTPBodyPart();
    ~HTTPBodyPart();

    QStringConverter::Encoding stringEncoding = QStringConverter::Utf8;
    QList<QPair<QString, QString>> headers;
    QByteArray boundary;
    BodySource body;
    quint64 bodyContentLength = 0;
    bool hasInitialBoundary = false;
    bool hasFinalBoundary = false;

    // The device the body is read from, made (and opened) on first use.
    std::shared_ptr<QIODevice> inputStream();
    QByteArray headerBlock() const;
    quint64 contentLength() const;
    bool hasBytesAvailable() const { return m_phase != Done; }
    // Bytes produced into `buffer` (at most `maxLength`), or -1 with errorString() set.
    qint64 read(char *buffer, qint64 maxLength);
    QString errorString() const { return m_error; }
    Phase phase() const { return m_phase; }

    // A fresh part with the same encoding, headers, boundary, body and length.
    std::shared_ptr<HTTPBodyPart> clone() const;

private:
    QByteArray encoded(const QString &text) const;
    QByteArray openingPiece() const;
    QByteArray closingPiece() const;
    qint64 copyPhase(const QByteArray &bytes, char *buffer, qint64 maxLength);
    qint64 readBody(char *buffer, qint64 maxLength);
    void transitionToNextPhase();

    Phase m_phase = EncapsulationBoundary;
    qint64 m_phaseOffset = 0;
    quint64 m_bodyRead = 0;
    std::shared_ptr<QIODevice> m_inputStream;
    QString m_error;
};

} // namespace http
