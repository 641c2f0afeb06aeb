/*
 * Parses an HTTP/1.x answer from bytes that arrive in pieces of any size. read() appends them to
 * m_held and loops over m_state, each step consuming what it can and choosing the next state,
 * until more input is needed or the answer ends. The head decides how the body is framed: none,
 * chunked, of a known length, or running until the connection closes. The owner must call close()
 * when the connection ends, because only that completes the last kind and exposes a cut answer in
 * the others. A failure is final: later calls to read() and close() answer false.
 */
#include "http/ResponseReader.h"

#include "http/HeaderFields.h"
#include "http/Networking.h"

#include <charconv>

namespace http {

namespace {

// Control characters other than a tab have no place in a status line or a field.
bool hasControlCharacter(QByteArrayView text)
{
    // The cast to uchar keeps bytes from 0x80 up out of the first test; where char is signed they
    // would be negative and count as control characters.
    for (const char c : text)
        if ((uchar(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

QByteArray trimmedBlanks(QByteArrayView text)
{
    // Text made only of blanks leaves both ends equal and gives an empty result.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && headerfields::isBlank(text.at(from)))
        ++from;
    while (to > from && headerfields::isBlank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from).toByteArray();
}

} // namespace

// With `bodiless` set, the answer is complete at the end of its head even if its fields announce a
// body, as in the reply to a HEAD request.
ResponseReader::ResponseReader(bool bodiless) : m_bodiless(bodiless) {}

// Always answers false, so that callers can return its result directly. The held bytes are dropped
// because nothing is read after a failure.
bool ResponseReader::fail(Failure failure, const QString &reason)
{
    m_state = State::Failed;
    m_failure = failure;
    m_reason = reason;
    m_held.clear();
    return false;
}

// Takes one line, without its line end, from the front of m_held. False means either that the line
// is not whole yet or that it broke a rule; callers tell the two apart by whether m_state is
// Failed. The limit also applies to an unfinished line, so m_held cannot grow without bound while
// waiting for a line end.
bool ResponseReader::takeLine(QByteArray *line, qsizetype limit)
{
    const qsizetype end = m_held.indexOf('\n');
    if (end < 0) {
        if (m_held.size() > limit)
            return fail(Failure::Malformed, networkingText("A line of the answer's head is longer than this client reads."));
        return false;
    }
    if (end > limit)
        return fail(Failure::Malformed, networkingText("A line of the answer's head is longer than this client reads."));
    // A line ends with CR LF, or with LF alone; a CR anywhere else is not part of a line.
    const qsizetype length = end > 0 && m_held.at(end - 1) == '\r' ? end - 1 : end;
    *line = m_held.left(length);
    m_held.remove(0, end + 1);
    if (line->contains('\r'))
        return fail(Failure::Malformed, networkingText("The answer's head holds a carriage return inside a line."));
    return true;
}

bool ResponseReader::read(QByteArrayView bytes, QByteArray *body)
{
    if (m_state == State::Failed)
        return false;
    if (m_state == State::Complete)
        return true; // what follows the answer is not read
    // Whatever cannot be used yet, such as half a line, stays in m_held for the next call.
    m_held.append(bytes);
    for (;;) {
        switch (m_state) {
        case State::StatusLine:
        case State::Fields:
        case State::Trailers: {
            QByteArray line;
            const qsizetype before = m_held.size();
            if (!takeLine(&line, MaximumLineLength))
                return m_state != State::Failed;
            // Counts the line with its line end, so many short lines run into the limit just as a
            // few long ones do.
            m_headLength += before - m_held.size();
            if (m_headLength > MaximumHeadLength)
                return fail(Failure::Malformed, networkingText("The answer's head is longer than this client reads."));
            bool ok = true;
            if (m_state == State::StatusLine)
                ok = readStatusLine(line);
            else if (!line.isEmpty())
                ok = readField(line, m_state == State::Fields ? &m_fields : &m_trailers);
            else if (m_state == State::Fields)
                ok = endOfHead();
            else
                m_state = State::Complete;
            if (!ok)
                return false;
            break;
        }
        case State::ChunkSize: {
            QByteArray line;
            // Size lines have a limit of their own and are not counted in m_headLength, so a body
            // of many chunks does not use up the allowance for the head.
            if (!takeLine(&line, 4096))
                return m_state != State::Failed;
            if (!readChunkSize(line))
                return false;
            break;
        }
        // With 5 bytes remaining and 8 held, 5 go to the body and 3 stay for the ChunkEnd state.
        // If fewer are held than remain, the state is kept until more arrive.
        case State::ChunkData:
            takeBody(body);
            if (m_remaining > 0)
                return true;
            m_state = State::ChunkEnd;
            break;
        case State::ChunkEnd:
            // The chunk's data ends with a line end, right where its size said.
            if (m_held.isEmpty() || (m_held.size() == 1 && m_held.at(0) == '\r'))
                return true;
            if (m_held.startsWith("\r\n"))
                m_held.remove(0, 2);
            else if (m_held.startsWith('\n'))
                m_held.remove(0, 1);
            else
                return fail(Failure::Malformed, networkingText("A chunk of the answer did not end where its size said."));
            m_state = State::ChunkSize;
            break;
        case State::Length:
            takeBody(body);
            if (m_remaining == 0)
                m_state = State::Complete;
            return true;
        case State::UntilClose:
            body->append(m_held);
            m_held.clear();
            return true;
        case State::Complete:
            m_held.clear();
            return true;
        case State::Failed:
            return false;
        }
    }
}

bool ResponseReader::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK": the version, three digits, and a reason that may be empty.
    const auto notAnAnswer = [this] {
        return fail(Failure::Malformed, networkingText("The server's answer does not begin with a status line."));
    };
    // The length test comes first and makes the fixed positions up to 11 safe to index.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(7) < '0' || line.at(7) > '9' || line.at(8) != ' ')
        return notAnAnswer();
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (line.at(i) < '0' || line.at(i) > '9')
            return notAnAnswer();
        status = status * 10 + (line.at(i) - '0');
    }
    if (status < 100 || status > 599 || (line.size() > 12 && line.at(12) != ' ') || hasControlCharacter(line))
        return notAnAnswer();
    m_status = status;
    // Drops the fields of an informational answer that came before this one.
    m_fields.clear();
    m_state = State::Fields;
    return true;
}

// Needs a non-empty line, since it looks at the first byte; read() treats an empty line as the end
// of the fields instead. Head and trailer fields both pass through here, into separate lists.
bool ResponseReader::readField(const QByteArray &line, HeaderFields *into)
{
    if (hasControlCharacter(line))
        return fail(Failure::Malformed, networkingText("A header field of the answer holds a control character."));
    if (headerfields::isBlank(line.at(0))) {
        // A field folded onto further lines is one field, its lines joined by a space.
        if (into->isEmpty())
            return fail(Failure::Malformed, networkingText("The answer's head begins with a continued line."));
        // The line "  b" after a field with the value "a" makes it "a b". Folded lines do not
        // count as fields, but they do add to m_headLength.
        QByteArray &value = into->last().second;
        const QByteArray more = trimmedBlanks(line);
        if (!more.isEmpty())
            value += (value.isEmpty() ? "" : " ") + more;
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    // Covers both a line without a colon (-1) and one that begins with it (0).
    if (colon <= 0)
        return fail(Failure::Malformed, networkingText("A header field of the answer has no name."));
    if (!headerfields::isToken(QByteArrayView(line).first(colon)))
        return fail(Failure::Malformed, networkingText("A header field of the answer has a name that is not one."));
    if (into->size() >= MaximumFieldCount)
        return fail(Failure::Malformed, networkingText("The answer's head has more fields than this client reads."));
    into->append({line.left(colon), trimmedBlanks(QByteArrayView(line).sliced(colon + 1))});
    return true;
}

bool ResponseReader::endOfHead()
{
    // Has to precede the test below, which would otherwise pass 101 over as informational.
    if (m_status == 101)
        return fail(Failure::Malformed,
                    networkingText("The server switched to another protocol, which this request did not ask for."));
    if (m_status < 200) {
        // An informational answer (100 Continue, 102 Processing, 103 Early Hints) comes before
        // the final one and says nothing about it.
        if (++m_informational > MaximumInformationalAnswers)
            return fail(Failure::Malformed, networkingText("The server sent informational answers without end."));
        m_state = State::StatusLine;
        // Each answer gets the full allowance for its head; the count of informational answers
        // bounds their sum.
        m_headLength = 0;
        return true;
    }
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    for (const auto &field : std::as_const(m_fields)) {
        if (field.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            for (const QByteArray &coding : field.second.split(','))
                if (const QByteArray name = coding.trimmed().toLower(); !name.isEmpty())
                    codings.append(name);
        } else if (field.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // A repeated length may come as several fields or as one list, so both end up in the
            // same list: "5, 5" is accepted below and "5, 6" refused.
            for (const QByteArray &value : field.second.split(','))
                lengths.append(value.trimmed());
        }
    }
    // Tested before the framing fields, because these answers may name a length or a coding though
    // no body follows.
    if (m_bodiless || m_status == 204 || m_status == 304) {
        m_hasHead = true;
        m_state = State::Complete;
        return true;
    }
    if (!codings.isEmpty()) {
        // Chunks frame the body whatever length the head names besides.
        if (codings != QList<QByteArray>{"chunked"})
            return fail(Failure::Malformed,
                        networkingText("The answer's body is sent in a transfer coding this client does not read (%1).")
                            .arg(QString::fromLatin1(codings.join(", "))));
        m_hasHead = true;
        m_state = State::ChunkSize;
        return true;
    }
    for (const QByteArray &length : std::as_const(lengths)) {
        // Eighteen digits always fit in a qint64, so the conversions below cannot overflow.
        bool digits = !length.isEmpty() && length.size() <= 18;
        for (const char c : length)
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            return fail(Failure::Malformed, networkingText("The answer names a length for its body that is not one."));
        if (length.toLongLong() != lengths.first().toLongLong())
            return fail(Failure::Malformed, networkingText("The answer names more than one length for its body."));
    }
    m_hasHead = true;
    if (lengths.isEmpty()) {
        m_state = State::UntilClose;
        return true;
    }
    m_length = lengths.first().toLongLong();
    m_remaining = m_length;
    // A length of 0 completes the answer here, without waiting for another read or for the
    // connection to close.
    m_state = m_length == 0 ? State::Complete : State::Length;
    return true;
}

bool ResponseReader::readChunkSize(const QByteArray &line)
{
    // "1a2b", then perhaps extensions after a semicolon, which say nothing to this client.
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray size = trimmedBlanks(QByteArrayView(line).first(semicolon < 0 ? line.size() : semicolon));
    if (size.startsWith('-'))
        return fail(Failure::Malformed, networkingText("The answer names a negative size for a chunk."));
    if (size.isEmpty())
        return fail(Failure::Malformed, networkingText("The answer names no size for a chunk."));
    quint64 value = 0;
    // The size is hexadecimal: "1a2b" is 6699. Parsing must use up the whole text, so "0x10" is
    // refused, because it stops at the x. A number too large for 64 bits still has all its digits
    // consumed, and so passes on to the range test.
    const auto [end, error] = std::from_chars(size.constData(), size.constData() + size.size(), value, 16);
    if (error == std::errc::invalid_argument || end != size.constData() + size.size())
        return fail(Failure::Malformed, networkingText("The answer names a chunk size that is not a number."));
    // Sixty bits are more than any body this client takes in.
    if (error == std::errc::result_out_of_range || value >= (quint64(1) << 60))
        return fail(Failure::Malformed, networkingText("The answer names a chunk size too large to be one."));
    // A chunk of size 0 ends the body. Trailer fields may follow, with a fresh allowance for their
    // length.
    if (value == 0) {
        m_state = State::Trailers;
        m_headLength = 0;
        return true;
    }
    m_remaining = qint64(value);
    m_state = State::ChunkData;
    return true;
}

void ResponseReader::takeBody(QByteArray *body)
{
    // The smaller of the two counts never exceeds m_held.size(), so narrowing it to qsizetype
    // loses nothing.
    const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_held.size()));
    if (take == m_held.size()) {
        body->append(m_held);
        m_held.clear();
    } else {
        body->append(QByteArrayView(m_held).first(take));
        m_held.remove(0, take);
    }
    m_remaining -= take;
}

// Tells the reader that no more bytes will come, and answers whether the answer is whole.
bool ResponseReader::close()
{
    switch (m_state) {
    case State::Complete:
        return true;
    case State::UntilClose:
        m_state = State::Complete;
        return true;
    case State::Failed:
        return false;
    case State::StatusLine:
        // After an informational answer m_headLength is 0 again, but m_status is set, so a close
        // at that point is reported as an incomplete head and not as silence.
        if (m_status == 0 && m_held.isEmpty() && m_headLength == 0)
            return fail(Failure::Cut, networkingText("The server closed the connection without answering."));
        return fail(Failure::Cut, networkingText("The connection closed before the answer's head was whole."));
    case State::Fields:
        return fail(Failure::Cut, networkingText("The connection closed before the answer's head was whole."));
    case State::Length:
        return fail(Failure::Cut, networkingText("The answer ended before the length it announced."));
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkEnd:
        return fail(Failure::Cut, networkingText("The connection closed before the last chunk of the answer."));
    case State::Trailers:
        return fail(Failure::Cut, networkingText("The connection closed before the answer's trailer fields were whole."));
    }
    return false;
}

} // namespace http
