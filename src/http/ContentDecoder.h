#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace http {

// Expands a body sent gzip- or deflate-encoded, as it arrives, and knows where the encoded
// stream ends: a stream that stops before its end, fails its check, or goes on past its end
// is an error, never a shorter or longer body. Deflate comes with the zlib wrapper or bare,
// as servers send it; gzip members may follow one another.
class ContentDecoder {
public:
    enum class Coding { Gzip, Deflate };

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // The decoder a "Content-Encoding" value asks for: null, with `error` empty, for none or
    // "identity"; null with the reason in `error` for a coding this client does not expand,
    // or more than one (a body is encoded once).
    static std::unique_ptr<ContentDecoder> forContentEncoding(const QByteArray &contentEncoding, QString *error);

    // Appends the expansion of `input` to `output`; false, with the reason, when the stream
    // is damaged.
    bool decode(const QByteArray &input, QByteArray *output, QString *error);
    // At the end of the body: false, with the reason, when the stream had not ended.
    bool finish(QString *error);

    qint64 encodedBytes() const { return m_encodedBytes; }
    qint64 decodedBytes() const { return m_decodedBytes; }

private:
    bool start(QString *error);
    bool fail(const QString &reason, QString *error);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Coding m_coding;
    QByteArray m_pending; // deflate: bytes held until the wrapper can be told apart
    bool m_started = false;
    bool m_ended = false;   // the current stream reached its end
    bool m_failed = false;
    qint64 m_encodedBytes = 0;
    qint64 m_decodedBytes = 0;
};

} // namespace http
