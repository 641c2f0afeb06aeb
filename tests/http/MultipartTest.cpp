// Multipart bodies: their exact bytes, throttling, refusals, a body of the wrong length,
// spooling to a file and a two-part upload that the server receives whole.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/HTTPRequestSerializer.h"
#include "http/StreamingMultipartFormData.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Opens the device only if it is closed, then reads until a call gives 0 or less. An error
// therefore ends the loop like the end of the data, and callers notice it only by comparing bytes.
// A throttled body must not be read this way, because its first rest also returns 0 and would cut
// the result short.
QByteArray readAll(QIODevice &device)
{
    if (!device.isOpen())
        device.open(QIODevice::ReadOnly);
    QByteArray all;
    char buffer[7]; // small, so parts and phases are read across many calls
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        all.append(buffer, n);
    }
    return all;
}

// A fresh builder for each test. The tests that use it never send the request, so the host in the
// URL need not exist.
StreamingMultipartFormData form() { return StreamingMultipartFormData(URLRequest(QUrl(QStringLiteral("http://h/up")), "POST"), QStringConverter::Utf8); }

TEST(MultipartTest, OneFieldGivesExactlyOpeningHeaderValueAndClosing)
{
    auto builder = form();
    builder.appendPartWithFormData("42", QStringLiteral("answer"));
    const URLRequest request = builder.requestByFinalizingMultipartFormData();
    const QByteArray b = builder.boundary();
    EXPECT_TRUE(b.startsWith("Boundary+"));
    // "Boundary+" is 9 characters and 16 more follow, so a boundary is 25 bytes long.
    EXPECT_EQ(b.size(), 9 + 16);
    // The line break after the value belongs to the closing delimiter, not to the value. With a
    // 25-byte boundary the sum is 27 for the opening, 2 for its line break, 45 for the header, 4,
    // 2 for "42", then 33 for the closing: 113 bytes.
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"answer\"\r\n\r\n42\r\n--" + b + "--\r\n";
    EXPECT_EQ(readAll(*request.bodyStream()), expected);
    // The length covers the framing as well as the value, so it is 113 here and not 2.
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Length"), QByteArray::number(expected.size()));
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + b);
}

TEST(MultipartTest, TwoPartsUseTheLaterOpeningAndOneClosing)
{
    auto builder = form();
    builder.appendPartWithFormData("1", QStringLiteral("a"));
    builder.appendPartWithFileData("xyz", QStringLiteral("f"), QStringLiteral("f.txt"), QStringLiteral("text/plain"));
    const URLRequest request = builder.requestByFinalizingMultipartFormData();
    const QByteArray b = builder.boundary();
    // Only the first opening starts directly with the dashes. The second carries a leading line
    // break that ends the value before it, and the closing appears once, after the last part.
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1"
        + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.txt\"\r\nContent-Type: text/plain\r\n\r\nxyz"
        + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(readAll(*request.bodyStream()), expected);
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Length").toInt(), expected.size());
}

TEST(MultipartTest, NoPartsLeavesTheRequestAlone)
{
    // Finalizing without parts must add neither a body nor headers. A Content-Type naming a
    // boundary would otherwise promise a multipart body that is not there.
    auto builder = form();
    const URLRequest request = builder.requestByFinalizingMultipartFormData();
    EXPECT_FALSE(request.bodyStream());
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_FALSE(request.hasHeader("Content-Length"));
}

TEST(MultipartTest, PacketSizeLimitsEachReadAndAClosedStreamReadsNothing)
{
    auto builder = form();
    builder.appendPartWithFormData(QByteArray(100, 'x'), QStringLiteral("a"));
    builder.appendPartWithFormData(QByteArray(100, 'y'), QStringLiteral("b"));
    // With a delay of 0 only the packet size matters: the buffer has room for 1000 bytes and the
    // body holds over 200, yet each read stops at 10.
    builder.throttleBandwidthWithPacketSize(10, 0);
    const URLRequest request = builder.requestByFinalizingMultipartFormData();
    QIODevice &body = *request.bodyStream();
    body.open(QIODevice::ReadOnly);
    char buffer[1000];
    EXPECT_EQ(body.read(buffer, sizeof buffer), 10);
    EXPECT_EQ(body.read(buffer, sizeof buffer), 10);
    body.close();
    // Either 0 or -1 will do here, since QIODevice answers a read on a closed device with -1. What
    // matters is that no bytes come out although most of the body is still unread.
    EXPECT_LE(body.read(buffer, sizeof buffer), 0);
}

TEST(MultipartTest, AThrottledStreamRestsOnATimerAndSaysWhenItMayBeReadAgain)
{
    auto builder = form();
    builder.appendPartWithFormData(QByteArray(100, 'x'), QStringLiteral("a"));
    // The body is 206 bytes: 73 up to the value, 100 of value and 33 of closing. In 40-byte
    // packets that makes five full reads and one of 6, with a rest of 50 ms between one read and
    // the next.
    builder.throttleBandwidthWithPacketSize(40, 0.05);
    const URLRequest request = builder.requestByFinalizingMultipartFormData();
    QIODevice &body = *request.bodyStream();
    body.open(QIODevice::ReadOnly);
    int readyReads = 0;
    QObject::connect(&body, &QIODevice::readyRead, [&] { ++readyReads; });
    char buffer[1000];
    QElapsedTimer clock;
    clock.start();
    QByteArray all;
    for (;;) {
        const qint64 n = body.read(buffer, sizeof buffer);
        // Fatal on purpose: after a readyRead the stream must give bytes, and a plain expectation
        // would leave the loop spinning on empty reads.
        ASSERT_GT(n, 0);
        EXPECT_LE(n, 40);
        all.append(buffer, int(n));
        // The end is judged by what is left, not by a read of 0, because a resting stream also
        // returns 0. Leaving here also skips waiting for a signal after the last packet.
        if (body.bytesAvailable() == 0)
            break;
        // Resting: the read returns at once with nothing, and the stream is not at its end.
        EXPECT_EQ(body.read(buffer, sizeof buffer), 0);
        EXPECT_FALSE(body.atEnd());
        // Taken before the wait, so a signal from an earlier rest cannot satisfy this one.
        const int before = readyReads;
        ASSERT_TRUE(testsupport::waitUntil([&] { return readyReads > before; }, 10000));
    }
    EXPECT_TRUE(all.contains(QByteArray(100, 'x')));
    // The rests happened: never sooner than they add up to (a busy machine only adds).
    EXPECT_GE(clock.elapsed(), 50 * (all.size() / 40));
}

TEST(MultipartTest, AThrottledUploadLeavesOtherTransfersMoving)
{
    TestHttpServer server;
    // About a second on the wire, whatever else the client does.
    TestHttpServer::Response download{200, "application/octet-stream", QByteArray(5 << 20, 'd')};
    download.mode = TestHttpServer::Mode::Paced;
    // 5 MiB in pieces of 100 KiB is 52 pieces, the last one short; at 20 ms each that comes to a
    // little over a second.
    download.chunkSize = 100 * 1024;
    download.intervalMs = 20;
    server.route("/down", download);
    server.route("/up", TestHttpServer::Response{200, "text/plain", "ok"});

    // Runs one download to its end and checks its size. The local flag is captured by reference,
    // so the wait has to stay inside the lambda.
    const auto fetchDownload = [&] {
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/down"))));
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 60000));
        EXPECT_EQ(operation->responseData().size(), 5 << 20);
    };

    // A megabyte in eight packets with a long rest after each: the upload is still going
    // when the download ends.
    const auto request = HTTPRequestSerializer::serializer()->multipartFormRequestWithMethod(
        "POST", server.url(QStringLiteral("/up")).toString(), QVariantMap{},
        [](StreamingMultipartFormData &f) {
            f.appendPartWithFileData(QByteArray(1 << 20, 'u'), QStringLiteral("file"), QStringLiteral("u.bin"),
                                     QStringLiteral("application/octet-stream"));
            // 1 MiB divided by 128 KiB is 8, and 8 rests of 2.5 seconds take about 20 seconds, far
            // longer than the download's one second. Shorter rests would narrow the margin on a
            // slow machine.
            f.throttleBandwidthWithPacketSize(128 * 1024, 2.5);
        });
    ASSERT_TRUE(request);
    auto upload = std::make_shared<HTTPRequestOperation>(*request);
    upload->start();
    // Gives the upload a head start, so that the download runs while the upload is already sending
    // or resting.
    httptest::settle(100);
    // A rest that held the thread would let the download's fifty paced pieces through one
    // rest at a time, long after the upload's last packet: it ends first only if the rests
    // leave the thread free.
    fetchDownload();
    EXPECT_FALSE(upload->isFinished());
    // Cuts off the remaining rests instead of sitting through them. The wait lets the operation
    // finish while the server and the request still exist.
    upload->cancel();
    EXPECT_TRUE(testsupport::waitUntil([&] { return upload->isFinished(); }, 10000));
}

TEST(MultipartTest, FileUrlsAreCheckedAndTyped)
{
    QTemporaryDir dir;
    // An extension with no known type, so the part has to fall back to application/octet-stream.
    const QString unknown = dir.filePath(QStringLiteral("blob.qqzz"));
    QFile file(unknown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    // QFile buffers its writes; closing puts the four bytes on disk before the builder asks for
    // the file's size.
    file.close();

    auto builder = form();
    platform::Error error;
    EXPECT_TRUE(builder.appendPartWithFileURL(QUrl::fromLocalFile(unknown), QStringLiteral("f"), &error));
    // The headers keep their order: index 0 is Content-Disposition and index 1 is Content-Type.
    EXPECT_EQ(builder.bodyStream()->HTTPBodyParts().first()->headers.value(1).second, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(builder.bodyStream()->HTTPBodyParts().first()->bodyContentLength, 4u);

    // The two refusals differ in their reason: a URL that is not a file URL is turned down for its
    // scheme, a file URL for a missing file as unreachable. The same error object is reused, so
    // each call must overwrite it.
    EXPECT_FALSE(builder.appendPartWithFileURL(QUrl(QStringLiteral("https://example.invalid/f")), QStringLiteral("f"), &error));
    EXPECT_EQ(error.code, -1000);
    EXPECT_EQ(error.localizedFailureReason(), QStringLiteral("Expected URL to be a file URL"));
    EXPECT_FALSE(builder.appendPartWithFileURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone"))), QStringLiteral("f"), &error));
    EXPECT_EQ(error.localizedFailureReason(), QStringLiteral("File URL not reachable."));
    // Still the one part from the accepted file: a refused URL must not leave a half-made part in
    // the body.
    EXPECT_EQ(builder.bodyStream()->HTTPBodyParts().size(), 1);
}

TEST(MultipartTest, AStreamPartOfTheWrongLengthFailsTheBody)
{
    // The stream holds 5 bytes. Declaring 10 makes it end too early and declaring 2 leaves bytes
    // over; both would contradict the Content-Length already set, so both must fail the read.
    for (const quint64 declared : {quint64(10), quint64(2)}) {
        auto builder = form();
        auto stream = std::make_shared<QBuffer>();
        stream->setData("12345");
        builder.appendPartWithInputStream(stream, QStringLiteral("s"), QStringLiteral("s.bin"), declared,
                                          QStringLiteral("application/octet-stream"));
        const URLRequest request = builder.requestByFinalizingMultipartFormData();
        QIODevice &body = *request.bodyStream();
        body.open(QIODevice::ReadOnly);
        char buffer[4096];
        qint64 result = 0;
        // The failure need not come on the first read, since the part's opening and some of its
        // data may be handed out before it. The limit of ten keeps a stream that never fails from
        // looping forever.
        for (int i = 0; i < 10 && result >= 0; ++i)
            result = body.read(buffer, sizeof buffer);
        EXPECT_EQ(result, -1) << declared;
        EXPECT_FALSE(body.errorString().isEmpty()) << declared;
    }
}

TEST(MultipartTest, SpoolingWritesTheWholeBodyToAFileAndReportsOnTheMainThread)
{
    QTemporaryDir dir;
    auto serializer = HTTPRequestSerializer::serializer();
    const auto request = serializer->multipartFormRequestWithMethod("POST", QStringLiteral("http://h/up"),
                                                                   QVariantMap{{"a", "1"}}, {});
    ASSERT_TRUE(request);
    // Reading uses a stream up, so the expected bytes come from a clone and the request's own
    // stream stays unread for the spooling below.
    const QByteArray expected = readAll(*std::static_pointer_cast<MultipartBodyStream>(request->bodyStream())->clone());
    // Shows that the expected bytes are a real body; otherwise an empty file would match an empty
    // expectation.
    EXPECT_TRUE(expected.contains("name=\"a\"\r\n\r\n1\r\n"));
    bool done = false;
    platform::Error result;
    const QString path = dir.filePath(QStringLiteral("body"));
    // The call returns the request without its stream, while the handler may report later. The
    // file can be read only once the handler has run, hence the separate flag: a null error alone
    // looks the same before and after success.
    const URLRequest stripped = serializer->requestWithMultipartFormRequest(*request, path, [&](const platform::Error &e) {
        done = true;
        result = e;
    });
    EXPECT_FALSE(stripped.bodyStream());
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(result.isNull());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(MultipartTest, ABodyThatFailsWhileSpoolingReachesTheHandlerAndLeavesNoFile)
{
    QTemporaryDir dir;
    auto serializer = HTTPRequestSerializer::serializer();
    auto stream = std::make_shared<QBuffer>();
    stream->setData("short");
    const auto request = serializer->multipartFormRequestWithMethod(
        "POST", QStringLiteral("http://h/up"), {}, [&](StreamingMultipartFormData &f) {
            // Five bytes declared as 100, so the body fails partway through the copying, after its
            // opening could already have been written.
            f.appendPartWithInputStream(stream, QStringLiteral("s"), QStringLiteral("s"), 100, QStringLiteral("a/b"));
        });
    bool done = false;
    platform::Error result;
    const QString path = dir.filePath(QStringLiteral("body"));
    serializer->requestWithMultipartFormRequest(*request, path, [&](const platform::Error &e) {
        done = true;
        result = e;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(result.isNull());
    // A truncated body left at the path could be taken for a complete one and uploaded.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MultipartTest, ATwoPartUploadArrivesWhole)
{
    TestHttpServer server;
    server.route("/up", TestHttpServer::Response{200, "text/plain", "ok"});
    const auto request = HTTPRequestSerializer::serializer()->multipartFormRequestWithMethod(
        "POST", server.url(QStringLiteral("/up")).toString(), QVariantMap{{"note", "hello"}},
        [](StreamingMultipartFormData &f) {
            f.appendPartWithFileData(QByteArray(5000, 'z'), QStringLiteral("file"), QStringLiteral("z.bin"),
                                     QStringLiteral("application/octet-stream"));
        });
    ASSERT_TRUE(request);
    auto operation = std::make_shared<HTTPRequestOperation>(*request);
    bool succeeded = false;
    platform::Error failure;
    operation->setCompletionBlockWithSuccess([&](const auto &, const QVariant &) { succeeded = true; },
                                             [&](const auto &, const platform::Error &e) { failure = e; });
    operation->start();
    // Waits for either outcome, so a failure ends the test at once with its own description
    // instead of a timeout.
    ASSERT_TRUE(testsupport::waitUntil([&] { return succeeded || !failure.isNull(); }, 20000));
    ASSERT_TRUE(succeeded) << failure.localizedDescription().toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    const TestHttpServer::Request received = server.requests().first();
    const QByteArray contentType = received.header("Content-Type");
    // The boundary is taken from the header the server received, 9 being the length of
    // "boundary=", so the checks below also prove that header and body agree.
    const QByteArray boundary = contentType.mid(contentType.indexOf("boundary=") + 9);
    EXPECT_TRUE(received.body.startsWith("--" + boundary + "\r\n"));
    EXPECT_TRUE(received.body.endsWith("\r\n--" + boundary + "--\r\n"));
    // The parameter comes first and is followed directly by the opening of the next part, so the
    // fields precede the parts the block adds.
    EXPECT_TRUE(received.body.contains("name=\"note\"\r\n\r\nhello\r\n--" + boundary + "\r\n"));
    EXPECT_TRUE(received.body.contains("filename=\"z.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n"
                                       + QByteArray(5000, 'z') + "\r\n--" + boundary + "--"));
    // Compares what arrived with what was announced, framing included.
    EXPECT_EQ(received.body.size(), received.header("Content-Length").toInt());
}

} // namespace
