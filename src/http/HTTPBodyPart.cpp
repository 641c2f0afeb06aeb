/*
 * Produces one part of a multipart body as a byte stream: boundary, headers, body, then a closing
 * boundary if it is the last part. read() moves through these phases in order, using copyPhase()
 * for the short pieces and readBody() for the content. The pieces are built anew on each call, so
 * boundary, headers, encoding and flags must not change once reading has begun. The body must
 * match bodyContentLength exactly, because contentLength() announces it beforehand.
 */
#include "http/HTTPBodyPart.h"

#include "http/Networking.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>

namespace http {

namespace {
const QByteArray CRLF("\r\n");
}

HTTPBodyPart::HTTPBodyPart() = default;

HTTPBodyPart::~HTTPBodyPart()
{
    if (m_inputStream && m_inputStream->isOpen())
        m_inputStream->close();
}

QByteArray HTTPBodyPart::encoded(const QString &text) const
{
    QStringEncoder encoder(stringEncoding);
    return encoder.encode(text);
}

std::shared_ptr<QIODevice> HTTPBodyPart::inputStream()
{
    // Made once and kept, so that successive reads go on from the same position.
    if (m_inputStream)
        return m_inputStream;
    if (const auto *bytes = std::get_if<QByteArray>(&body)) {
        auto buffer = std::make_shared<QBuffer>();
        buffer->setData(*bytes);
        m_inputStream = buffer;
    } else if (const auto *path = std::get_if<QString>(&body)) {
        m_inputStream = std::make_shared<QFile>(*path);
    } else {
        m_inputStream = std::get<std::shared_ptr<QIODevice>>(body);
        if (!m_inputStream)
            m_inputStream = std::make_shared<QBuffer>();
    }
    // A failed open is not reported here; readBody() notices the closed device and takes its error
    // text.
    if (!m_inputStream->isOpen())
        m_inputStream->open(QIODevice::ReadOnly);
    return m_inputStream;
}

QByteArray HTTPBodyPart::headerBlock() const
{
    QString text;
    for (const auto &h : headers)
        text += h.first + QStringLiteral(": ") + h.second + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    return encoded(text);
}

// With boundary "X" the first part opens with "--X" and CRLF; a later one puts a CRLF in front to
// end the preceding body.
QByteArray HTTPBodyPart::openingPiece() const
{
    return hasInitialBoundary ? "--" + boundary + CRLF : CRLF + "--" + boundary + CRLF;
}

QByteArray HTTPBodyPart::closingPiece() const
{
    return hasFinalBoundary ? CRLF + "--" + boundary + "--" + CRLF : QByteArray();
}

quint64 HTTPBodyPart::contentLength() const
{
    return quint64(openingPiece().size()) + quint64(headerBlock().size()) + bodyContentLength
        + quint64(closingPiece().size());
}

void HTTPBodyPart::transitionToNextPhase()
{
    switch (m_phase) {
    case EncapsulationBoundary:
        m_phase = Headers;
        break;
    case Headers:
        inputStream();
        m_phase = Body;
        break;
    case Body:
        if (m_inputStream)
            m_inputStream->close();
        m_phase = FinalBoundary;
        break;
    case FinalBoundary:
    case Done:
        m_phase = Done;
        break;
    }
    // The offset counts within one piece, so each new phase starts from zero.
    m_phaseOffset = 0;
}

qint64 HTTPBodyPart::copyPhase(const QByteArray &bytes, char *buffer, qint64 maxLength)
{
    // A 20-byte piece read 8 bytes at a time gives 8, 8 and 4, and the last copy moves to the next
    // phase. An empty piece, such as the closing one of a part that is not last, is passed at once
    // with 0 bytes.
    const qint64 count = qMin<qint64>(bytes.size() - m_phaseOffset, maxLength);
    if (count > 0)
        memcpy(buffer, bytes.constData() + m_phaseOffset, size_t(count));
    m_phaseOffset += qMax<qint64>(count, 0);
    if (m_phaseOffset >= bytes.size())
        transitionToNextPhase();
    return qMax<qint64>(count, 0);
}

qint64 HTTPBodyPart::readBody(char *buffer, qint64 maxLength)
{
    QIODevice *stream = inputStream().get();
    if (!stream->isOpen()) {
        m_error = stream->errorString();
        return -1;
    }
    const quint64 remaining = bodyContentLength - m_bodyRead;
    if (remaining == 0) {
        // Surplus content is an error, since sending it would exceed the announced length.
        if (!stream->atEnd()) {
            m_error = networkingText("A part's body is longer than its declared length.");
            return -1;
        }
        transitionToNextPhase();
        return 0;
    }
    qint64 count = stream->read(buffer, qMin<qint64>(maxLength, qint64(remaining)));
    // A device that has nothing yet but is not at its end gets one wait of up to 30 seconds; if
    // still nothing comes, the body counts as too short.
    if (count == 0 && !stream->atEnd() && stream->waitForReadyRead(30000))
        count = stream->read(buffer, qMin<qint64>(maxLength, qint64(remaining)));
    if (count < 0) {
        m_error = stream->errorString();
        return -1;
    }
    if (count == 0 && maxLength > 0) {
        m_error = networkingText("A part's body is shorter than its declared length.");
        return -1;
    }
    m_bodyRead += quint64(count);
    if (m_bodyRead == bodyContentLength) {
        if (!stream->atEnd()) {
            m_error = networkingText("A part's body is longer than its declared length.");
            return -1;
        }
        transitionToNextPhase();
    }
    return count;
}

qint64 HTTPBodyPart::read(char *buffer, qint64 maxLength)
{
    qint64 total = 0;
    // Separate tests rather than a switch let one call run through several phases while the buffer
    // has room.
    if (m_phase == EncapsulationBoundary)
        total += copyPhase(openingPiece(), buffer + total, maxLength - total);
    if (m_phase == Headers)
        total += copyPhase(headerBlock(), buffer + total, maxLength - total);
    if (m_phase == Body && total < maxLength) {
        const qint64 count = readBody(buffer + total, maxLength - total);
        // A body error makes the whole call answer -1, even if boundary or header bytes were
        // already copied.
        if (count < 0)
            return -1;
        total += count;
    }
    if (m_phase == FinalBoundary)
        total += copyPhase(closingPiece(), buffer + total, maxLength - total);
    return total;
}

std::shared_ptr<HTTPBodyPart> HTTPBodyPart::clone() const
{
    // Read progress, the opened stream and the two boundary flags are not copied. A body given as
    // bytes or a path can be read afresh by the copy, but a device is shared and continues where
    // it stands.
    auto copy = std::make_shared<HTTPBodyPart>();
    copy->stringEncoding = stringEncoding;
    copy->headers = headers;
    copy->boundary = boundary;
    copy->body = body;
    copy->bodyContentLength = bodyContentLength;
    return copy;
}

} // namespace http
