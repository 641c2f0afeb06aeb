// Exactly the body the server sent, or an error with its own reason: a compressed stream cut
// short or damaged, broken chunk framing, a body shorter than its length, two lengths, an
// encoding listed twice, a head that is not one. Informational answers before the final one
// are passed over. Every answer is tried through an operation, a session data task and a
// download task; none may end in success with other bytes than those sent.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

using namespace http;

namespace {

enum class Wrapper { Gzip, Zlib, Raw };

QByteArray compressed(const QByteArray &data, Wrapper wrapper)
{
    z_stream z{};
    const int bits = wrapper == Wrapper::Gzip ? 16 + MAX_WBITS : wrapper == Wrapper::Zlib ? MAX_WBITS : -MAX_WBITS;
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray answer(const QByteArray &head, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + head
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray encoded(const QByteArray &coding, const QByteArray &body)
{
    return answer("Content-Encoding: " + coding + "\r\n", body);
}

struct Row {
    const char *name;
    QByteArray raw;
    // Success with exactly `body`, or an error with this code.
    QByteArray body;
    qint64 errorCode = 0;
    int status = 200;
    // On success: a field of the head and the value it must have.
    QByteArray field = {};
    QByteArray value = {};
};

// A document that compresses, but not to nothing: words of varying length.
QByteArray makeDocument()
{
    QByteArray text;
    quint32 state = 64;
    while (text.size() < 60000) {
        state = state * 1103515245u + 12345u;
        text += testsupport::letters(2 + (state >> 16) % 9, 3 + (state >> 8) % 23) + (state % 7 ? " " : ".\n");
    }
    return text;
}
const QByteArray document = makeDocument();

QByteArray chunkedWith(const QByteArray &size);

QList<Row> rows()
{
    const QByteArray gzip = compressed(document, Wrapper::Gzip);
    const QByteArray zlib = compressed(document, Wrapper::Zlib);
    const QByteArray raw = compressed(document, Wrapper::Raw);
    QByteArray badCrc = gzip;
    badCrc[badCrc.size() - 6] = char(badCrc.at(badCrc.size() - 6) ^ 0x5a);
    const auto cut = [](const QByteArray &bytes, int percent) { return bytes.left(bytes.size() * percent / 100); };
    const qint64 decode = urlerror::CannotDecodeContentData;
    return {
        {"gzip whole", encoded("gzip", gzip), document},
        {"deflate with the zlib wrapper whole", encoded("deflate", zlib), document},
        {"raw deflate whole", encoded("deflate", raw), document},
        {"gzip cut at 10 %", encoded("gzip", cut(gzip, 10)), {}, decode},
        {"gzip cut at 50 %", encoded("gzip", cut(gzip, 50)), {}, decode},
        {"gzip cut at 90 %", encoded("gzip", cut(gzip, 90)), {}, decode},
        {"gzip without its last byte", encoded("gzip", gzip.chopped(1)), {}, decode},
        {"raw deflate cut", encoded("deflate", cut(raw, 50)), {}, decode},
        {"zlib deflate cut", encoded("deflate", cut(zlib, 50)), {}, decode},
        {"gzip with a bad check", encoded("gzip", badCrc), {}, decode},
        {"gzip with trailing garbage", encoded("gzip", gzip + "garbage"), {}, decode},
        {"plain text said to be gzip", encoded("gzip", "just text, not compressed"), {}, decode},
        {"gzip, gzip", encoded("gzip, gzip", compressed(gzip, Wrapper::Gzip)), {}, decode},
        {"gzip twice in two fields", answer("Content-Encoding: gzip\r\nContent-Encoding: gzip\r\n", compressed(gzip, Wrapper::Gzip)), {}, decode},
        {"an encoding never asked for", encoded("br", "abc"), {}, decode},
        {"body shorter than its length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(50, 's'), {}, -1},
        {"two different lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 10\r\n\r\n0123456789", {}, urlerror::BadServerResponse},
        {"the same length twice",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 10\r\n\r\n0123456789", "0123456789"},
        {"a chunk size that is not a number", chunkedWith("zz"), {}, urlerror::BadServerResponse},
        {"a negative chunk size", chunkedWith("-5"), {}, urlerror::BadServerResponse},
        {"103 then 200",
         "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         "hello"},
    };
}

// "hello", a chunk whose size line is `size` and "world", then the last chunk.
QByteArray chunkedWith(const QByteArray &size)
{
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n" + size + "\r\nworld\r\n0\r\n\r\n";
}

const QByteArray Hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

QByteArray withField(const QByteArray &field)
{
    return "HTTP/1.1 200 OK\r\n" + field + "\r\nContent-Length: 5\r\n\r\nhello";
}

// Every byte value, line ends and NUL among them, four times over.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int value = 0; value < 256; ++value)
            bytes += char(value);
    return bytes;
}

QByteArray inChunks(const QByteArray &body, int size)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += size)
        out += QByteArray::number(qMin<qsizetype>(size, body.size() - at), 16) + "\r\n" + body.mid(at, size) + "\r\n";
    return out + "0\r\n\r\n";
}

// The framing of an answer, its head and the informational answers before it: answers that
// are sent whole and in small pieces.
QList<Row> framingRows()
{
    const qint64 bad = urlerror::BadServerResponse;
    const qint64 lost = urlerror::NetworkConnectionLost;
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    return {
        {"chunks", chunked + "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n", "helloworld"},
        {"chunk extensions and trailer fields", chunked + "5;name=value\r\nhello\r\n0\r\nExpires: never\r\n\r\n", "hello"},
        {"upper-case sizes with leading zeros", chunked + "000A\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
        {"every byte value in chunks", chunked + inChunks(everyByte(), 100), everyByte()},
        {"every byte value by length",
         "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n" + everyByte(), everyByte()},
        {"every byte value to the close", "HTTP/1.1 200 OK\r\n\r\n" + everyByte(), everyByte()},
        {"chunks frame the body whatever its length says",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"a chunk size in another notation", chunkedWith("0x5"), {}, bad},
        {"a chunk size with a sign", chunkedWith("+5"), {}, bad},
        {"an empty chunk size", chunkedWith(""), {}, bad},
        {"an overflowing chunk size", chunkedWith("10000000000000005"), {}, bad},
        {"a chunk longer than its size", chunked + "5\r\nhello!\r\n0\r\n\r\n", {}, bad},
        {"no line end after a chunk", chunked + "5\r\nhello5\r\nworld\r\n0\r\n\r\n", {}, bad},
        {"closed before the last chunk", chunked + "5\r\nhello\r\n", {}, lost},
        {"closed inside a chunk", chunked + "a\r\nhello", {}, lost},
        {"closed inside the trailer fields", chunked + "5\r\nhello\r\n0\r\nExpires: never\r\n", {}, lost},
        {"a transfer coding it does not read",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", {}, bad},
        {"100 then 200", "HTTP/1.1 100 Continue\r\n\r\n" + Hello, "hello"},
        {"102 then 200", "HTTP/1.1 102 Processing\r\n\r\n" + Hello, "hello"},
        {"100, 102 and two 103 then 200",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n"
         "HTTP/1.1 103 Early Hints\r\nLink: </b.css>\r\n\r\n" + Hello,
         "hello", 0, 200, "Link", {}}, // the hints are not the final answer's fields
        {"103 then 404", "HTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", {}, -1, 404},
        {"101 never asked for", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n" + Hello, {}, bad},
        {"informational answers only, then the close", "HTTP/1.1 103 Early Hints\r\n\r\n", {}, lost},
        {"a body that runs to the close", "HTTP/1.1 200 OK\r\n\r\nhello", "hello"},
        {"an HTTP/1.0 answer", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"a status line without a reason", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"lines that end without a carriage return", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", "hello"},
        {"a field folded over three lines", withField("X-Folded: one\r\n two\r\n\tthree"), "hello", 0, 200, "X-Folded",
         "one two three"},
        {"a head that begins with a continued line",
         "HTTP/1.1 200 OK\r\n folded\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"a NUL in a field", withField(QByteArray("X-A: a") + '\0' + 'b'), {}, bad},
        {"a carriage return inside a field", withField("X-A: a\rb"), {}, bad},
        {"a field without a colon", withField("X-A a"), {}, bad},
        {"a space before the colon", withField("X-A : a"), {}, bad},
        {"a header line past the bound", withField("X-Long: " + QByteArray(70 * 1024, 'l')), {}, bad},
        {"more fields than the bound", withField(QByteArray("X-Many: m\r\n").repeated(600).chopped(2)), {}, bad},
        {"a length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: 5a\r\n\r\nhello", {}, bad},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", {}, bad},
        {"bytes past the length are not the body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", "hello"},
        {"204 with a length says no body", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", "", 0, 204},
        {"an HTTP/2 status line", "HTTP/2 200 OK\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"another protocol's status line", "ICY 200 OK\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"a status of two digits", "HTTP/1.1 20 OK\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"a status of four digits", "HTTP/1.1 2000 OK\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"a status past 599", "HTTP/1.1 600 OK\r\nContent-Length: 5\r\n\r\nhello", {}, bad},
        {"no head at all", "hello, world\r\n\r\n", {}, bad},
        {"a head cut short", "HTTP/1.1 200 OK\r\nContent-Le", {}, lost},
    };
}

struct Ending {
    bool done = false;
    int calls = 0;
    platform::Error error;
    QByteArray body;
    HTTPURLResponse response;
    int status = 0;
};

class ExactBodyTest : public ::testing::Test {
protected:
    void SetUp() override { manager.setResponseSerializer(HTTPResponseSerializer::serializer()); }

    Ending byOperation()
    {
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/answer"))));
        auto ending = std::make_shared<Ending>();
        operation->setCompletionBlockWithSuccess(
            [ending](const auto &op, const QVariant &object) {
                ++ending->calls;
                ending->body = object.toByteArray();
                ending->response = op->response();
                ending->status = op->response().statusCode();
                ending->done = true;
            },
            [ending](const auto &op, const platform::Error &error) {
                ++ending->calls;
                ending->error = error;
                ending->status = op ? op->response().statusCode() : 0;
                ending->done = true;
            });
        operation->start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return ending->done; }, 20000));
        return *ending;
    }

    Ending byTask(bool download)
    {
        auto ending = std::make_shared<Ending>();
        const QString destination = landing.filePath(QStringLiteral("landed-%1").arg(++landed));
        const auto handler = [ending](const HTTPURLResponse &response, const QVariant &object, const platform::Error &error) {
            ++ending->calls;
            ending->error = error;
            ending->body = object.toByteArray();
            ending->response = response;
            ending->status = response.statusCode();
            ending->done = true;
        };
        const URLRequest request(server.url(QStringLiteral("/answer")));
        auto task = download ? manager.downloadTaskWithRequest(request, nullptr, [destination](const auto &, const QString &) { return destination; }, handler)
                             : manager.dataTaskWithRequest(request, handler);
        task->resume();
        EXPECT_TRUE(testsupport::waitUntil([&] { return ending->done; }, 20000));
        if (download && ending->error.isNull()) {
            QFile file(destination);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            ending->body = file.readAll();
        }
        return *ending;
    }

    void expectEveryRoad(const Row &row, int piece)
    {
        TestHttpServer::Response response;
        response.raw = row.raw;
        response.rawPiece = piece;
        server.route("/answer", response);
        for (const char *road : {"operation", "data task", "download task"}) {
            SCOPED_TRACE(std::string(row.name) + " by " + road);
            const QByteArrayView which(road);
            const Ending ending = which == "operation" ? byOperation() : byTask(which == "download task");
            EXPECT_EQ(ending.calls, 1);
            if (ending.error.isNull()) {
                // Success is only ever the body as sent.
                EXPECT_FALSE(row.body.isNull()) << "success where an error was due";
                EXPECT_EQ(ending.body, row.body);
                EXPECT_EQ(ending.status, row.status);
                if (!row.field.isEmpty())
                    EXPECT_EQ(ending.response.valueForHTTPHeaderField(row.field), row.value);
                continue;
            }
            EXPECT_FALSE(ending.error.localizedDescription().isEmpty());
            EXPECT_NE(ending.error.code, urlerror::DataLengthExceedsMaximum)
                << "the size guard speaks only of size: " << ending.error.localizedDescription().toStdString();
            if (row.errorCode == urlerror::CannotDecodeContentData)
                EXPECT_TRUE(ending.error.localizedDescription().contains(u"Decompression failed")
                            || ending.error.localizedDescription().contains(u"encoded"))
                    << ending.error.localizedDescription().toStdString();
            if (row.errorCode != -1 && row.errorCode != 0)
                EXPECT_EQ(ending.error.code, row.errorCode) << ending.error.localizedDescription().toStdString();
            if (row.errorCode == 0)
                ADD_FAILURE() << "an error where the body was due: " << ending.error.localizedDescription().toStdString();
            if (row.status != 200)
                EXPECT_EQ(ending.status, row.status);
        }
    }

    TestHttpServer server;
    URLSessionManager manager;
    QTemporaryDir landing;
    int landed = 0;
};

TEST_F(ExactBodyTest, EveryRoadEndsWithTheBodySentOrAnErrorOfItsOwn)
{
    for (const Row &row : rows())
        expectEveryRoad(row, 0);
}

// The same answers whole and in small pieces: where the reads split changes nothing.
TEST_F(ExactBodyTest, FramingHeadAndInformationalAnswersWholeAndInPieces)
{
    for (const Row &row : framingRows()) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(whole ? "whole" : "in small pieces");
            // A byte at a time, or in some 200 pieces for a long answer, to keep the test quick.
            expectEveryRoad(row, whole ? 0 : int(qMax<qsizetype>(1, row.raw.size() / 200)));
        }
    }
}
} // namespace
