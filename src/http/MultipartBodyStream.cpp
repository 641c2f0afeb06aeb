/*
 * Joins body parts into one sequential device that is read once from front to back. open() marks
 * the outer boundaries and resets the counters, then readData() drains the parts in order, with
 * m_current as the part in hand and m_produced as the bytes given out. With a delay set, rest()
 * makes reads return 0 until a timer clears m_resting and emits readyRead.
 */
#include "http/MultipartBodyStream.h"

#include <QTimer>

namespace http {

MultipartBodyStream::MultipartBodyStream(QStringConverter::Encoding encoding)
    : m_encoding(encoding), m_restEnd(std::make_shared<RestEnd>())
{
    m_restEnd->stream = this;
}

MultipartBodyStream::~MultipartBodyStream()
{
    // A timer callback that is already running holds this lock, so destruction waits for it; a
    // later one finds a null stream and does nothing.
    QMutexLocker locker(&m_restEnd->mutex);
    m_restEnd->stream = nullptr;
}

void MultipartBodyStream::appendHTTPBodyPart(std::shared_ptr<HTTPBodyPart> part) { m_parts.append(std::move(part)); }

void MultipartBodyStream::setInitialAndFinalBoundaries()
{
    if (m_parts.isEmpty())
        return;
    // Flags from an earlier call are cleared first, or a part appended since would leave a final
    // boundary in the middle. A lone part gets both flags.
    for (const auto &part : m_parts)
        part->hasInitialBoundary = part->hasFinalBoundary = false;
    m_parts.first()->hasInitialBoundary = true;
    m_parts.last()->hasFinalBoundary = true;
}

quint64 MultipartBodyStream::contentLength() const
{
    quint64 length = 0;
    for (const auto &part : m_parts)
        length += part->contentLength();
    return length;
}

bool MultipartBodyStream::open(OpenMode mode)
{
    if (isOpen())
        return true;
    setInitialAndFinalBoundaries();
    m_current = 0;
    m_produced = 0;
    m_failed = false;
    m_resting = false;
    // Unbuffered keeps QIODevice from reading ahead, so m_produced matches what the reader
    // received. The parts are not rewound here.
    return QIODevice::open(mode | QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void MultipartBodyStream::close()
{
    QIODevice::close();
    m_current = int(m_parts.size());
}

qint64 MultipartBodyStream::bytesAvailable() const
{
    // After a failure the unread remainder no longer counts, so atEnd() turns true and no reader
    // waits for it.
    if (!isOpen() || m_failed)
        return QIODevice::bytesAvailable();
    // The subtraction is unsigned: with 100 announced and 120 produced, qMin makes it 100 - 100
    // instead of wrapping round.
    return QIODevice::bytesAvailable() + qint64(contentLength() - qMin(m_produced, contentLength()));
}

bool MultipartBodyStream::atEnd() const
{
    return !isOpen() || bytesAvailable() == 0;
}

qint64 MultipartBodyStream::readData(char *data, qint64 maxLength)
{
    if (!isOpen())
        return 0;
    if (m_failed)
        return -1;
    // 0 means "later", not the end: bytesAvailable() still counts the remainder during a rest.
    if (m_resting)
        return 0;
    const qint64 goal = qMin(maxLength, m_packetSize);
    qint64 produced = 0;
    while (produced < goal && m_current < m_parts.size()) {
        HTTPBodyPart &part = *m_parts.at(m_current);
        if (!part.hasBytesAvailable()) {
            ++m_current;
            continue;
        }
        const qint64 count = part.read(data + produced, goal - produced);
        if (count < 0) {
            m_failed = true;
            setErrorString(part.errorString());
            return -1;
        }
        produced += count;
        if (m_delay > 0 && count > 0) {
            rest();
            break;
        }
    }
    m_produced += quint64(produced);
    return produced;
}

void MultipartBodyStream::rest()
{
    // A delay of 0.2 waits 200 ms; one that rounds to 0 still waits 1 ms.
    m_resting = true;
    // A timer without a context object runs on the thread that reads, which has an event
    // loop (the network thread); the lock keeps it from reaching a destroyed stream.
    QTimer::singleShot(qMax(1, qRound(m_delay * 1000.0)), Qt::PreciseTimer, [end = m_restEnd] {
        QMutexLocker locker(&end->mutex);
        if (!end->stream || !end->stream->m_resting)
            return;
        // Cleared before the signal, because a slot may read at once and would otherwise get 0.
        end->stream->m_resting = false;
        emit end->stream->readyRead();
    });
}

std::shared_ptr<MultipartBodyStream> MultipartBodyStream::clone() const
{
    auto copy = std::make_shared<MultipartBodyStream>(m_encoding);
    for (const auto &part : m_parts)
        copy->appendHTTPBodyPart(part->clone());
    copy->setInitialAndFinalBoundaries();
    // Throttling is carried over; position, failure and rest are not.
    copy->m_packetSize = m_packetSize;
    copy->m_delay = m_delay;
    return copy;
}

} // namespace http
