// The reader of answers on its own: every answer gives the same head, body and ending
// whether it arrives whole, a byte at a time, or split in two at any byte; each framing
// fault ends with its own reason.
#include "http/ResponseReader.h"

#include <QList>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Everything that can be observed of one reading. The defaulted comparison covers each field, so a
// split that changed only the reason text or the partial body would still count as a difference.
struct ReaderEnding {
    bool complete = false;
    int status = 0;
    QByteArray body;
    HeaderFields fields;
    ResponseReader::Failure failure = ResponseReader::Failure::None;
    QString reason;

    bool operator==(const ReaderEnding &other) const = default;
};

// Feeds `pieces` in turn, then closes the connection unless the answer ended before.
ReaderEnding readPieces(const QList<QByteArrayView> &pieces, bool bodiless)
{
    ResponseReader reader(bodiless);
    ReaderEnding ending;
    // A false return from the reader ends the feeding, and the pieces left over are not offered to
    // it.
    for (const QByteArrayView piece : pieces)
        if (!reader.read(piece, &ending.body))
            break;
    // Closing matters to the result. An answer with neither length nor chunks is complete only at
    // this point, while one still owing bytes turns into a Cut failure. A reader that has already
    // ended or failed is left alone, so its first reason stands.
    if (!reader.isComplete() && reader.failure() == ResponseReader::Failure::None)
        reader.close();
    ending.complete = reader.isComplete();
    // Status and fields are asked for only once there is a head; otherwise 0 and an empty list
    // stand in, which keeps two headless endings comparable.
    ending.status = reader.hasHead() ? reader.statusCode() : 0;
    ending.fields = reader.hasHead() ? reader.fields() : HeaderFields();
    ending.failure = reader.failure();
    ending.reason = reader.reason();
    return ending;
}

// One answer and its expected ending. The last three members have defaults, so a row for an answer
// that reads well can stop after the body.
struct ReaderCase {
    const char *name;
    QByteArray raw;
    int status;                          // 0: no head
    QByteArray body;                     // when complete
    ResponseReader::Failure failure = ResponseReader::Failure::None;
    const char *reasonWord = "";         // a word the reason holds
    bool bodiless = false;
};

QList<ReaderCase> readerCases()
{
    using F = ResponseReader::Failure;
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    // Some rows sit close to a rule. The sizes 3 and 2 make up the five bytes of "hello", with the
    // extension ignored. The overflowing size is hexadecimal, 16^15 or 2^60: it would fit a signed
    // 64-bit number and is refused all the same. Lengths of 5 and 6 conflict, but "5, 5" agrees
    // with itself and counts as one length.
    return {
        {"by length", hello, 200, "hello"},
        {"chunks with extensions and trailers", chunked + "3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: v\r\n\r\n", 200, "hello"},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nhel\r\nlo", 200, "hel\r\nlo"},
        {"HEAD ends at the head", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 200, "", F::None, "", true},
        {"304 ends at the head", "HTTP/1.1 304 Not Modified\r\nContent-Length: 1000\r\n\r\n", 304, ""},
        {"100, 102, 103 passed over", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nA: 1\r\n\r\n"
                                      "HTTP/1.1 103 Early Hints\r\nLink: <x>\r\n\r\n" + hello, 200, "hello"},
        {"a bad chunk size", chunked + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n", 200, "hello", F::Malformed, "not a number"},
        {"a negative chunk size", chunked + "5\r\nhello\r\n-5\r\nworld\r\n0\r\n\r\n", 200, "hello", F::Malformed, "negative"},
        {"an overflowing chunk size", chunked + "1000000000000000\r\n", 200, "", F::Malformed, "too large"},
        {"a chunk past its size", chunked + "5\r\nhelloworld\r\n0\r\n\r\n", 200, "hello", F::Malformed, "did not end"},
        {"closed before the last chunk", chunked + "5\r\nhello\r\n", 200, "hello", F::Cut, "last chunk"},
        {"closed before the length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", 200, "hello", F::Cut, "length"},
        {"closed without an answer", "", 0, "", F::Cut, "without answering"},
        {"closed in the head", "HTTP/1.1 200 OK\r\nContent-", 0, "", F::Cut, "head"},
        {"101 not asked for", "HTTP/1.1 101 Switching Protocols\r\n\r\n", 0, "", F::Malformed, "protocol"},
        {"not a status line", "HTTP/1.1 OK 200\r\n\r\n", 0, "", F::Malformed, "status line"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", 0, "", F::Malformed, "more than one length"},
        {"the same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello", 200, "hello"},
        {"a NUL in a field", QByteArray("HTTP/1.1 200 OK\r\nA: ") + '\0' + "\r\n\r\n", 0, "", F::Malformed, "control"},
        {"a bare carriage return", "HTTP/1.1 200 OK\r\nA: x\ry\r\n\r\n", 0, "", F::Malformed, "carriage return"},
        {"a transfer coding not read", "HTTP/1.1 200 OK\r\nTransfer-Encoding: br\r\n\r\n", 0, "", F::Malformed, "transfer coding"},
    };
}

TEST(ResponseReaderTest, EveryAnswerReadsAlikeHoweverItsBytesAreSplit)
{
    for (const ReaderCase &c : readerCases()) {
        SCOPED_TRACE(c.name);
        // The reading in one piece is checked against the table and then serves as the reference
        // for every split, which compares the full reason and fields where the table gives only a
        // word.
        const ReaderEnding whole = readPieces({c.raw}, c.bodiless);
        EXPECT_EQ(whole.failure, c.failure) << whole.reason.toStdString();
        EXPECT_EQ(whole.complete, c.failure == ResponseReader::Failure::None);
        // The body is compared for failures too. Bytes delivered before a fault stay delivered:
        // the bad chunk size still leaves "hello" from the chunk before it.
        EXPECT_EQ(whole.body, c.body);
        // A status of 0 in the table marks an answer that fails before its head is done, so there
        // is nothing to compare.
        if (c.status != 0)
            EXPECT_EQ(whole.status, c.status);
        EXPECT_TRUE(whole.reason.contains(QLatin1String(c.reasonWord))) << whole.reason.toStdString();

        // These are views into the row's own bytes, not copies, so the row must outlive them. For
        // the empty answer the list stays empty and the reader is simply closed.
        QList<QByteArrayView> bytes;
        for (qsizetype i = 0; i < c.raw.size(); ++i)
            bytes.append(QByteArrayView(c.raw).sliced(i, 1));
        EXPECT_EQ(readPieces(bytes, c.bodiless), whole) << "a byte at a time";
        // The bound is inclusive, so the first and last rounds feed an empty piece before or after
        // the whole answer. An empty piece must change nothing.
        for (qsizetype at = 0; at <= c.raw.size(); ++at) {
            const QByteArrayView raw(c.raw);
            EXPECT_EQ(readPieces({raw.first(at), raw.sliced(at)}, c.bodiless), whole) << "split at " << at;
        }
    }
}

TEST(ResponseReaderTest, TheHeadIsBoundedAndFoldedFieldsAreJoined)
{
    // Each continuation line is joined to the value with its leading blanks reduced to one space:
    // "a", then two spaces and "b", then a tab and "c", give "a b c".
    ReaderEnding folded = readPieces({"HTTP/1.1 200 OK\r\nX-F: a\r\n  b\r\n\tc\r\nContent-Length: 0\r\n\r\n"}, false);
    ASSERT_TRUE(folded.complete) << folded.reason.toStdString();
    EXPECT_EQ(folded.fields.first(), (QPair<QByteArray, QByteArray>("X-F", "a b c")));

    // A line that never ends is refused once it passes the bound, not held for ever.
    ResponseReader reader;
    QByteArray body;
    // Each piece is a quarter of the line bound, so the eight rounds offer about twice the bound.
    // The refusal has to come while the line is still unfinished, and the loop stops at the first
    // false.
    const QByteArray endless(ResponseReader::MaximumLineLength / 4, 'x');
    bool reading = reader.read("HTTP/1.1 200 OK\r\nX-Endless: ", &body);
    for (int i = 0; i < 8 && reading; ++i)
        reading = reader.read(endless, &body);
    EXPECT_FALSE(reading);
    EXPECT_EQ(reader.failure(), ResponseReader::Failure::Malformed);
    EXPECT_TRUE(reader.reason().contains(u"longer")) << reader.reason().toStdString();

    // So is a head of many short lines, and informational answers without end.
    ResponseReader many;
    QByteArray fields = "HTTP/1.1 200 OK\r\n";
    // Counting from 0 up to and including the bound makes one field more than is allowed, the
    // smallest head that must be refused.
    for (int i = 0; i <= ResponseReader::MaximumFieldCount; ++i)
        fields += "X-" + QByteArray::number(i) + ": v\r\n";
    EXPECT_FALSE(many.read(fields + "\r\n", &body));
    ResponseReader informational;
    // One interim answer past the bound, with no final answer following, so a refusal can only
    // come from counting them.
    EXPECT_FALSE(informational.read(QByteArray("HTTP/1.1 103 Early Hints\r\n\r\n").repeated(ResponseReader::MaximumInformationalAnswers + 1), &body));
    EXPECT_TRUE(informational.reason().contains(u"informational")) << informational.reason().toStdString();
}

} // namespace
