/*
 * Inflates a response body piece by piece with zlib. forContentEncoding() picks the coding,
 * decode() gathers input in m_pending, sets zlib up once two bytes are there and removes what was
 * consumed, and finish() judges whether the stream was complete. The first failure is lasting:
 * later calls answer false and leave the error text alone. There is no locking, so calls on one
 * decoder must not overlap.
 */
#include "http/ContentDecoder.h"

#include "http/Networking.h"

#include <zlib.h>

namespace http {

struct ContentDecoder::Stream {
    z_stream z{};
    // inflateEnd() may only follow a successful inflateInit2(), which can come late or not at all.
    bool initialised = false;
    ~Stream()
    {
        if (initialised)
            inflateEnd(&z);
    }
};

ContentDecoder::ContentDecoder(Coding coding) : m_stream(std::make_unique<Stream>()), m_coding(coding) {}

ContentDecoder::~ContentDecoder() = default;

std::unique_ptr<ContentDecoder> ContentDecoder::forContentEncoding(const QByteArray &contentEncoding, QString *error)
{
    error->clear();
    QList<QByteArray> codings;
    for (const QByteArray &part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        // Empty parts and "identity" do not count, so "identity, gzip" is one coding, gzip.
        if (!coding.isEmpty() && coding != "identity")
            codings.append(coding);
    }
    if (codings.isEmpty())
        return nullptr;
    if (codings.size() > 1) {
        *error = networkingText("The answer is encoded more than once (%1).").arg(QString::fromLatin1(contentEncoding.trimmed()));
        return nullptr;
    }
    if (codings.first() == "gzip" || codings.first() == "x-gzip")
        return std::make_unique<ContentDecoder>(Coding::Gzip);
    if (codings.first() == "deflate")
        return std::make_unique<ContentDecoder>(Coding::Deflate);
    *error = networkingText("The answer is encoded as %1, which this client cannot expand.").arg(QString::fromLatin1(codings.first()));
    return nullptr;
}

bool ContentDecoder::fail(const QString &reason, QString *error)
{
    m_failed = true;
    *error = networkingText("Decompression failed: %1").arg(reason);
    return false;
}

bool ContentDecoder::start(QString *error)
{
    // To zlib, 16 added to the window size means a gzip wrapper, and a negative size means bare
    // deflate without header or check.
    int windowBits = 16 + MAX_WBITS; // gzip
    if (m_coding == Coding::Deflate) {
        // The zlib wrapper's two bytes: deflate, and a check that makes them a multiple of 31.
        const auto first = uchar(m_pending.at(0));
        const auto second = uchar(m_pending.at(1));
        // For 0x78 0x9c the low half is 8, the high half 7, and 0x789c = 30876 = 31 * 996, so the
        // stream is wrapped.
        const bool wrapped = (first & 0x0f) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
        windowBits = wrapped ? MAX_WBITS : -MAX_WBITS;
    }
    if (inflateInit2(&m_stream->z, windowBits) != Z_OK)
        return fail(QStringLiteral("out of memory"), error);
    m_stream->initialised = true;
    m_started = true;
    return true;
}

bool ContentDecoder::decode(const QByteArray &input, QByteArray *output, QString *error)
{
    if (m_failed)
        return false;
    m_encodedBytes += input.size();
    m_pending += input;
    if (!m_started) {
        // A lone first byte waits in m_pending; if the body ends there, finish() reports the
        // stream as cut short.
        if (m_pending.size() < 2)
            return true;
        if (!start(error))
            return false;
    }
    z_stream &z = m_stream->z;
    qsizetype at = 0;
    char buffer[64 * 1024];
    while (at < m_pending.size()) {
        if (m_ended) {
            // Past the end of a stream only another gzip member may follow.
            if (m_coding != Coding::Gzip)
                return fail(networkingText("data after the end of the compressed stream"), error);
            // One byte cannot be told to be a gzip header yet. It is kept for the next call, and
            // finish() rejects it if nothing follows.
            if (m_pending.size() - at < 2) {
                m_pending.remove(0, at);
                return true;
            }
            if (uchar(m_pending.at(at)) != 0x1f || uchar(m_pending.at(at + 1)) != 0x8b)
                return fail(networkingText("data after the end of the compressed stream"), error);
            inflateReset(&z);
            m_ended = false;
        }
        z.next_in = reinterpret_cast<Bytef *>(m_pending.data() + at);
        // avail_in is narrower than qsizetype, so large input is offered at most 1 MiB at a time.
        z.avail_in = uInt(qMin<qsizetype>(m_pending.size() - at, 1 << 20));
        const uInt offered = z.avail_in;
        int result = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof(buffer);
            result = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not fatal: it only means no progress, as when the last round filled
            // the buffer exactly and no input is left.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                return fail(QString::fromLatin1(z.msg ? z.msg : "damaged data"), error);
            const qsizetype produced = qsizetype(sizeof(buffer) - z.avail_out);
            output->append(buffer, produced);
            m_decodedBytes += produced;
        } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        // Only consumed bytes are passed: with 100 offered and 30 left, the position moves by 70,
        // and those 30 are looked at again as a possible next member.
        at += offered - z.avail_in;
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (z.avail_in == 0)
            continue;
        else if (result == Z_BUF_ERROR)
            break;
    }
    m_pending.remove(0, at);
    return true;
}

bool ContentDecoder::finish(QString *error)
{
    if (m_failed)
        return false;
    if (!m_started && m_encodedBytes == 0)
        return true; // an empty body: nothing was encoded
    if (m_ended && !m_pending.isEmpty())
        return fail(networkingText("data after the end of the compressed stream"), error);
    if (!m_ended)
        return fail(networkingText("the compressed stream ends before its end"), error);
    return true;
}

} // namespace http
