// Exactly the body the server sent, or an error with its own reason: a compressed stream cut
// short or damaged, broken chunk framing, a body shorter than its length, two lengths, an
// encoding listed twice. (A chunk size that is not one is beyond reach: Qt's own parser
// takes it for the last chunk and reads what follows as trailer fields.) Every answer is tried through an operation, a session data task and
// a download task; none may end in success with other bytes than those sent.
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
        // Qt's reply ends at the informational answer and drops the final one after it.
        {"103 then 200",
         "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         "hello", urlerror::BadServerResponse},
    };
}

struct Ending {
    bool done = false;
    int calls = 0;
    platform::Error error;
    QByteArray body;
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
                ending->status = op->response().statusCode();
                ending->done = true;
            },
            [ending](const auto &, const platform::Error &error) {
                ++ending->calls;
                ending->error = error;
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

    TestHttpServer server;
    URLSessionManager manager;
    QTemporaryDir landing;
    int landed = 0;
};

TEST_F(ExactBodyTest, EveryRoadEndsWithTheBodySentOrAnErrorOfItsOwn)
{
    for (const Row &row : rows()) {
        TestHttpServer::Response response;
        response.raw = row.raw;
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
                EXPECT_EQ(ending.status, 200);
                continue;
            }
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
        }
    }
}

} // namespace
