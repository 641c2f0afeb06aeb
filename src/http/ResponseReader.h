#pragma once

#include "http/HeaderFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace http {

// Reads one HTTP/1.x answer from the bytes of a connection as they arrive, in pieces of any
// size: the status line and header fields of the final answer (informational answers before
// it are passed over), then the body, framed strictly by its length, by chunks, or by the
// close of the connection. An answer that breaks its framing, or a connection that closes
// before the answer's end, ends the reading with its own reason; nothing is guessed.
class ResponseReader {
public:
    enum class Failure {
        None,
        Malformed, // the bytes are not an answer, or its framing is broken
        Cut,       // the connection closed before the answer's end
    };

    // Bounds on what is held while the head is read.
    static constexpr qsizetype MaximumLineLength = 64 * 1024;
    static constexpr qsizetype MaximumHeadLength = 256 * 1024;
    static constexpr int MaximumFieldCount = 500;
    static constexpr int MaximumInformationalAnswers = 100;

    // `bodiless`: the answer has no body whatever its head says (a HEAD request).
    explicit ResponseReader(bool bodiless = false);

    // Takes in the next bytes of the connection; the body bytes among them are appended to
    // `body`. False once the answer is malformed.
    bool read(QByteArrayView bytes, QByteArray *body);
    // The connection closed: true when that ends the answer (a body that runs to the close,
    // or an answer already whole); false, with the reason, otherwise.
    bool close();

    bool hasHead() const { return m_hasHead; }
    int statusCode() const { return m_status; }
    const HeaderFields &fields() const { return m_fields; }
    // The length the head announced, or -1 when the body is chunked or runs to the close.
    qint64 contentLength() const { return m_length; }
    bool isComplete() const { return m_state == State::Complete; }
    Failure failure() const { return m_failure; }
    QString reason() const { return m_reason; }

private:
    enum class State { StatusLine, Fields, ChunkSize, ChunkData, ChunkEnd, Trailers, Length, UntilClose, Complete, Failed };

    bool fail(Failure failure, const QString &reason);
    // The next line of the held bytes, without its line end, or false when it is not whole
    // yet (or the reading failed).
    bool takeLine(QByteArray *line, qsizetype limit);
    bool readStatusLine(const QByteArray &line);
    bool readField(const QByteArray &line, HeaderFields *into);
    bool endOfHead();
    bool readChunkSize(const QByteArray &line);
    // Moves up to `m_remaining` body bytes from the held bytes to `body`.
    void takeBody(QByteArray *body);

    bool m_bodiless;
    State m_state = State::StatusLine;
    QByteArray m_held; // bytes read but not yet taken
    qsizetype m_headLength = 0;
    int m_status = 0;
    bool m_hasHead = false; // the final answer's head was read whole
    HeaderFields m_fields;
    HeaderFields m_trailers;
    int m_informational = 0;
    qint64 m_length = -1;
    qint64 m_remaining = 0; // of the body by length, or of the current chunk
    Failure m_failure = Failure::None;
    QString m_reason;
};

} // namespace http
