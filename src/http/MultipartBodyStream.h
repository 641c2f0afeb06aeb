#pragma once

#include "http/HTTPBodyPart.h"

#include <QIODevice>
#include <QList>
#include <QMutex>
#include <memory>

namespace http {

// The body of a multipart request as a sequential device, produced part by part while the
// network thread reads it, so files and streams are never loaded whole. A part that fails
// (a device error, a body of the wrong length) fails the read and every read after it.
class MultipartBodyStream : public QIODevice {
    Q_OBJECT
public:
    explicit MultipartBodyStream(QStringConverter::Encoding encoding = QStringConverter::Utf8);
    ~MultipartBodyStream() override;

    QStringConverter::Encoding stringEncoding() const { return m_encoding; }
    void appendHTTPBodyPart(std::shared_ptr<HTTPBodyPart> part);
    QList<std::shared_ptr<HTTPBodyPart>> HTTPBodyParts() const { return m_parts; }
    bool isEmpty() const { return m_parts.isEmpty(); }
    void setInitialAndFinalBoundaries();
    quint64 contentLength() const;

    // Throttling: a read returns once `bytes` were produced, and after each part read the
    // stream rests `delay` seconds: reads produce nothing until a timer on the reading
    // thread ends the rest and signals readyRead. Nothing sleeps, so the other transfers
    // of the network thread keep moving. Neither applies by default.
    qint64 numberOfBytesInPacket() const { return m_packetSize; }
    void setNumberOfBytesInPacket(qint64 bytes) { m_packetSize = bytes; }
    double delay() const { return m_delay; }
    void setDelay(double seconds) { m_delay = seconds; }

    bool isSequential() const override { return true; }
    bool open(OpenMode mode) override;
    void close() override;
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    // A stream that starts afresh with copies of the parts.
    std::shared_ptr<MultipartBodyStream> clone() const;

protected:
    qint64 readData(char *data, qint64 maxLength) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // What a rest's timer reaches: the stream while it lives. The timer runs on the
    // reading thread and the stream may be destroyed on another, hence the lock.
    struct RestEnd {
        QMutex mutex;
        MultipartBodyStream *stream = nullptr;
    };
    void rest();

    QStringConverter::Encoding m_encoding;
    std::shared_ptr<RestEnd> m_restEnd;
    bool m_resting = false;
    QList<std::shared_ptr<HTTPBodyPart>> m_parts;
    int m_current = 0;
    quint64 m_produced = 0;
    bool m_failed = false;
    qint64 m_packetSize = std::numeric_limits<qint64>::max();
    double m_delay = 0;
};

} // namespace http
