// Resume data is a blob a caller keeps across runs: stale, damaged or made up, it must never
// crash the process, never make the client write to a file it did not make, and where it is
// refused, it is refused before anything is sent. And a resumed transfer never mixes two
// documents: without a validator that proves the document the same it starts again.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/DownloadFolder.h"
#include "http/HTTPRequestOperation.h"
#include "http/ResumeData.h"
#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace http;

namespace {

// Filled in by a completion block. `calls` is counted besides `done` so that a completion that
// arrives twice shows up as 2 instead of passing unnoticed.
struct ResumeOutcome {
    bool done = false;
    int calls = 0;
    platform::Error error;
    QUrl file;
};

// Holds a local server, the client under test and a sentinel file in a temporary folder of its
// own. Tests first make real resume data with `stoppedDownload`, then change the route, the data
// or the kept file, and then call `resume`.
class ResumeDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        ASSERT_TRUE(outside.isValid());
        sentinelPath = outside.filePath(QStringLiteral("sentinel.bin"));
        QFile sentinel(sentinelPath);
        ASSERT_TRUE(sentinel.open(QIODevice::WriteOnly));
        sentinel.write(sentinelBytes);
        // Closing flushes the buffered bytes. A flush after the time has been set below would move
        // the modification time to now again.
        sentinel.close();
        // An hour back, so that any write would show in the time as well as in the bytes.
        ASSERT_TRUE(sentinel.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sentinel.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        sentinel.close();
        // Read back from the file system, not computed, because a file system may store times more
        // coarsely than `QDateTime` does and an exact comparison would then fail.
        sentinelTime = QFileInfo(sentinelPath).lastModified();
    }

    // An `ASSERT` here leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void expectSentinelUntouched()
    {
        QFile sentinel(sentinelPath);
        ASSERT_TRUE(sentinel.open(QIODevice::ReadOnly));
        EXPECT_EQ(sentinel.readAll(), sentinelBytes);
        EXPECT_EQ(QFileInfo(sentinelPath).lastModified(), sentinelTime);
    }

    // Resume data of a real download of "/file", stopped after its first 1000 bytes.
    QByteArray stoppedDownload(const TestHttpServer::Response &first)
    {
        server.route("/file", first);
        qint64 written = 0;
        // The block refers to the local `written`, so it has to be taken off the manager before
        // this function returns, as is done at its end.
        manager.setDownloadTaskDidWriteDataBlock([&](const auto &, qint64, qint64 total, qint64) { written = total; });
        bool ended = false;
        auto task = manager.downloadTaskWithRequest(URLRequest(server.url(QStringLiteral("/file"))), nullptr, nullptr,
                                                    [&](const auto &, const auto &, const auto &) { ended = true; });
        task->resume();
        // The response stalls after `partialBytes`, so the total comes to rest at that number.
        // `EXPECT` is used since `ASSERT` cannot appear in a function that returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return written == first.partialBytes; }));
        QByteArray data;
        bool produced = false;
        task->cancelByProducingResumeData([&](const QByteArray &d) {
            data = d;
            produced = true;
        });
        // Waits for both the resume data and the task's own completion, in whichever order they
        // come. Both blocks refer to locals of this function, so neither may still be due when it
        // returns.
        EXPECT_TRUE(testsupport::waitUntil([&] { return produced && ended; }));
        manager.setDownloadTaskDidWriteDataBlock(nullptr);
        return data;
    }

    // A 200 response that sends 1000 bytes of `body` and then stalls, which gives the tests a
    // fixed place to stop at. `body` must be longer than 1000 bytes. `validator` holds the headers
    // that later identify the document, and may be empty.
    TestHttpServer::Response firstPart(const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &validator)
    {
        TestHttpServer::Response first{200, "application/octet-stream", body};
        first.mode = TestHttpServer::Mode::StallMidBody;
        first.partialBytes = 1000;
        first.headers = validator;
        return first;
    }

    // Resumes `data`, lands the download in `destination` (when given) and waits for its end.
    ResumeOutcome resume(const QByteArray &data, const QString &destination = {}, bool start = true)
    {
        // Shared with the completion block, so that a completion arriving after the wait below has
        // given up still writes to live memory.
        auto outcome = std::make_shared<ResumeOutcome>();
        auto task = manager.downloadTaskWithResumeData(
            data, nullptr, [destination](const auto &, const QString &) { return destination; },
            [outcome](const HTTPURLResponse &, const QVariant &object, const platform::Error &error) {
                ++outcome->calls;
                outcome->error = error;
                outcome->file = object.toUrl();
                outcome->done = true;
            });
        EXPECT_TRUE(task);
        // With `start` false the task is cancelled without ever being resumed. Its completion is
        // awaited all the same, so cancelling must report an end too.
        if (start)
            task->resume();
        else
            task->cancel();
        EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->done; }, 20000));
        return *outcome;
    }

    const QByteArray body = testsupport::letters(4000, 23);
    const QByteArray sentinelBytes = testsupport::letters(5000, 19);
    // Declared before the manager and so destroyed after it: the client goes away while the server
    // it talks to still exists.
    TestHttpServer server;
    URLSessionManager manager;
    QTemporaryDir outside;
    QTemporaryDir landing;
    QString sentinelPath;
    QDateTime sentinelTime;
};

// Data that is not a CBOR map gives an empty map here, not an error.
QCborMap mapOf(const QByteArray &data) { return QCborValue::fromCbor(data).toMap(); }

// The map is taken by value, so the caller's map stays as it was and can serve for many variants.
// An existing value under `key` is replaced.
QByteArray with(QCborMap map, const QString &key, const QCborValue &value)
{
    map.insert(key, value);
    return QCborValue(map).toCbor();
}

// `toMap` returns a copy, so the changed request has to be inserted into the outer map again;
// without that the change would be lost.
QByteArray withRequestField(QCborMap map, const QString &key, const QCborValue &value)
{
    QCborMap request = map.value(QStringLiteral("request")).toMap();
    request.insert(key, value);
    map.insert(QStringLiteral("request"), request);
    return QCborValue(map).toCbor();
}

// A random CBOR value a few levels deep, with the keys resume data uses among others.
QCborValue randomValue(std::mt19937 &random, int depth)
{
    static const QStringList keys{QStringLiteral("version"), QStringLiteral("request"), QStringLiteral("name"),
                                  QStringLiteral("device"), QStringLiteral("inode"), QStringLiteral("size"),
                                  QStringLiteral("offset"), QStringLiteral("etag"), QStringLiteral("url"),
                                  QStringLiteral("method"), QStringLiteral("headers"), QStringLiteral("timeoutInterval"),
                                  QStringLiteral("path"), QStringLiteral("x")};
    // Cases 0 to 6 are plain values and 7 to 9 nest further. At depth 0 only 0 to 6 can be drawn,
    // which ends the recursion: a call with depth 4 nests at most four containers or tags.
    switch (std::uniform_int_distribution<int>(0, depth > 0 ? 9 : 6)(random)) {
    case 0:
        // The difference of two 32-bit draws, widened first, so negative numbers and numbers
        // beyond 32 bits both turn up.
        return qint64(random()) - qint64(random());
    case 1:
        return std::uniform_real_distribution<double>(-1e12, 1e12)(random);
    case 2:
        return QString::fromLatin1(testsupport::letters(random() % 40, 7));
    case 3:
        return testsupport::letters(random() % 40, 5);
    case 4:
        return bool(random() % 2);
    case 5:
        return QCborValue(QCborSimpleType(random() % 256));
    case 6:
        return QCborValue(QCborValue::Null);
    case 7: {
        QCborArray array;
        for (int i = int(random() % 4); i > 0; --i)
            array.append(randomValue(random, depth - 1));
        return array;
    }
    case 8:
        return QCborValue(QCborTag(random() % 64), randomValue(random, depth - 1));
    default: {
        QCborMap map;
        // Two maps in three get version 2 outright and the others a number from 0 to 4, so about
        // 11 in 15 start with 2. This lets many maps look current instead of falling at the
        // version. The loop below may still overwrite it, as "version" is among the keys.
        map.insert(QStringLiteral("version"), random() % 3 ? qint64(2) : qint64(random() % 5));
        for (int i = int(random() % 8); i > 0; --i)
            map.insert(keys.at(int(random() % keys.size())), randomValue(random, depth - 1));
        return map;
    }
    }
}

// Gathers truncated, bit-flipped, random and hand-made blobs, and runs each one through both
// `ResumeData::decode` and a real resume. What `decode` says decides what the resume must do; the
// sentinel is checked once, after all of them.
TEST_F(ResumeDataTest, DamagedStaleOrMadeUpDataNeverWritesOutsideTheClientsFolderNorCrashes)
{
    const QByteArray valid = stoppedDownload(firstPart(body, {{"ETag", "\"v1\""}}));
    ASSERT_FALSE(valid.isEmpty());
    TestHttpServer::Response whole{200, "application/octet-stream", body};
    // The complete document under the same ETag, so that a blob which is accepted can run to its
    // end instead of stalling as the first response did.
    whole.acceptsRanges = true;
    whole.etag = "\"v1\"";
    server.route("/file", whole);

    std::vector<QByteArray> blobs;
    // Prefixes of 0, 3, 6 and so on bytes. The empty blob is among them, the complete one is not.
    for (qsizetype cut = 0; cut < valid.size(); cut += 3)
        blobs.push_back(valid.left(cut));
    // A fixed seed gives the same sequence of draws on every run, which helps in finding a failing
    // blob again by the index in the trace.
    std::mt19937 random(64);
    for (int i = 0; i < 300; ++i) {
        QByteArray flipped = valid;
        // One to three single-bit flips. Some blobs stay decodable, and two flips can hit the same
        // bit and cancel out, so nothing here may assume that a flipped blob is refused.
        for (int flips = 1 + int(random() % 3); flips > 0; --flips) {
            const qsizetype at = qsizetype(random() % quint32(flipped.size()));
            flipped[at] = char(flipped.at(at) ^ char(1 << (random() % 8)));
        }
        blobs.push_back(flipped);
    }
    for (int i = 0; i < 200; ++i)
        blobs.push_back(QCborValue(randomValue(random, 4)).toCbor());
    for (int i = 0; i < 50; ++i) {
        QByteArray noise(int(random() % 200), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random());
        blobs.push_back(noise);
    }

    // Blobs that name the sentinel, by path, through the folder, or by its very identity.
    const QCborMap map = mapOf(valid);
    const auto sentinel = DownloadFolder::identity(sentinelPath);
    ASSERT_TRUE(sentinel);
    const QString folder = DownloadFolder::path();
    ASSERT_FALSE(folder.isEmpty());
    // The process id keeps two test runs at the same time from using one link.
    const QString link = QStringLiteral("quillmere-download-link%1").arg(QCoreApplication::applicationPid());
    // Creating a link fails if the name exists, so one left by an earlier run with the same
    // process id has to go first.
    QFile::remove(QDir(folder).filePath(link));
    ASSERT_TRUE(QFile::link(sentinelPath, QDir(folder).filePath(link)));
    // Carries the sentinel's true device, inode and size, so comparing identities alone would let
    // these blobs through. The offset of 100 lies well within the sentinel's 5000 bytes and gives
    // no ground for refusal either.
    QCborMap named = map;
    named.insert(QStringLiteral("device"), qint64(sentinel->device));
    named.insert(QStringLiteral("inode"), qint64(sentinel->inode));
    named.insert(QStringLiteral("size"), sentinel->size);
    named.insert(QStringLiteral("offset"), qint64(100));
    const std::vector<QByteArray> naming{
        with(named, QStringLiteral("name"), sentinelPath),
        with(named, QStringLiteral("name"), QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/sentinel.bin")),
        with(named, QStringLiteral("name"), QStringLiteral("quillmere-download-/../../sentinel.bin")),
        with(named, QStringLiteral("name"), link),
        // The data of the earlier form, which named a path.
        QCborValue(QCborMap{{QStringLiteral("request"), map.value(QStringLiteral("request"))},
                            {QStringLiteral("path"), sentinelPath},
                            {QStringLiteral("offset"), qint64(100)},
                            {QStringLiteral("validator"), QByteArray("\"v1\"")}})
            .toCbor(),
    };
    blobs.insert(blobs.end(), naming.begin(), naming.end());

    // Offsets and time-outs out of range are refused.
    std::vector<QByteArray> outOfRange;
    // The kept part has 1000 bytes, so 1000 is the last offset that fits and 1001 the first beyond
    // it. The two limits of `qint64` would show arithmetic that overflows before the range is
    // checked.
    for (const qint64 offset : {qint64(-1), qint64(1001), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        outOfRange.push_back(with(map, QStringLiteral("offset"), offset));
    // A fraction and, further down, a time-out given as text have the wrong type for their field;
    // they must be refused, not rounded or converted.
    outOfRange.push_back(with(map, QStringLiteral("offset"), 10.5));
    for (const double timeout : {0.0, -1.0, 1e-9, std::nan(""), std::numeric_limits<double>::infinity(), 1e12})
        outOfRange.push_back(withRequestField(map, QStringLiteral("timeoutInterval"), timeout));
    outOfRange.push_back(withRequestField(map, QStringLiteral("timeoutInterval"), QStringLiteral("60")));
    // The URL names a local file. Were it accepted, a resume would read from the disk instead of
    // asking a server.
    outOfRange.push_back(withRequestField(map, QStringLiteral("url"), QStringLiteral("file://") + sentinelPath));
    // The line break inside the value would turn one header into two once it is written to the
    // connection.
    outOfRange.push_back(withRequestField(map, QStringLiteral("headers"),
                                          QCborArray{QCborArray{QByteArray("X-A"), QByteArray("a\r\nX-B: b")}}));
    // These are resumed like the others, and also checked against `decode` by themselves further
    // down.
    blobs.insert(blobs.end(), outOfRange.begin(), outOfRange.end());

    int refused = 0;
    int sent = 0;
    for (size_t i = 0; i < blobs.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray &blob = blobs.at(i);
        // Decoded here as well, to know beforehand which outcome to demand from the resume below.
        const std::optional<ResumeData> decoded = ResumeData::decode(blob);
        // Only requests to this server are sent; a flipped host would be looked up.
        const bool here = decoded && decoded->request.url().host() == u"127.0.0.1"
                          && decoded->request.url().port() == server.port();
        server.clearRequests();
        // Three ways: a refused blob is started, to show that it fails by itself; one for this
        // server is started and may send; one that decodes to another host or port is only
        // cancelled. All three must complete exactly once.
        const ResumeOutcome outcome = resume(blob, {}, !decoded || here);
        EXPECT_EQ(outcome.calls, 1);
        if (!decoded) {
            ++refused;
            EXPECT_EQ(outcome.error.code, urlerror::ResumeDataRefused);
            EXPECT_TRUE(server.requests().isEmpty()) << "refused before any request";
        } else if (here) {
            ++sent;
        }
    }
    // Gives work still under way time to finish, so that a late write would be seen by the check
    // that follows.
    httptest::settle(50);
    expectSentinelUntouched();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(link)).isSymLink()) << "the link is left as it is";
    QFile::remove(QDir(folder).filePath(link));
    for (const QByteArray &blob : outOfRange)
        EXPECT_FALSE(ResumeData::decode(blob));
    // Some of these may decode, since a name is only text until the file is opened. For those,
    // `openKept` has to be the one that refuses, even though the identity given is the sentinel's
    // own.
    for (const QByteArray &blob : naming) {
        if (const auto decoded = ResumeData::decode(blob))
            EXPECT_FALSE(DownloadFolder::openKept(decoded->fileName, decoded->file));
    }
    // Lower bounds on both counts keep the loop from passing emptily, for example if `decode`
    // refused everything or accepted nearly everything. The sent ones come from blobs whose damage
    // left them usable.
    EXPECT_GT(refused, 300);
    EXPECT_GT(sent, 5);
}

TEST_F(ResumeDataTest, AKeptPartReplacedSinceIsNeverWrittenToAndTheDownloadStartsFromZero)
{
    // The temporary folder was cleaned, and another file took the name (and perhaps the freed
    // inode); or the same file was written over, keeping its inode and its size.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written over in place" : "another file");
        const QByteArray valid = stoppedDownload(firstPart(body, {{"ETag", "\"v1\""}}));
        const auto decoded = ResumeData::decode(valid);
        ASSERT_TRUE(decoded);
        const QString kept = QDir(DownloadFolder::path()).filePath(decoded->fileName);
        ASSERT_TRUE(QFileInfo::exists(kept));
        if (!inPlace)
            ASSERT_TRUE(QFile::remove(kept));
        QFile other(kept);
        // `ReadWrite` creates the file if it was removed and does not truncate it if it is there;
        // `WriteOnly` alone would cut it to nothing first.
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_TRUE(other.seek(0));
        // Exactly as long as the kept part, so the size gives nothing away in either pass.
        other.write(QByteArray(1000, 'o'));
        other.close();
        // Makes sure the second pass tests what it claims: with the inode and the size both
        // unchanged, the client has to notice the rewrite by something else.
        if (inPlace)
            ASSERT_EQ(DownloadFolder::identity(kept)->inode, decoded->file.inode);

        TestHttpServer::Response whole{200, "application/octet-stream", body};
        whole.acceptsRanges = true;
        // The same ETag as before, so the server would gladly continue at byte 1000. Only the
        // state of the file on disk gives a reason to start from zero.
        whole.etag = "\"v1\"";
        server.route("/file", whole);
        server.clearRequests();
        const QString destination = landing.filePath(QStringLiteral("landed-%1.bin").arg(int(inPlace)));
        const ResumeOutcome outcome = resume(valid, destination);
        EXPECT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(server.requests().first().header("Range").isEmpty()) << "asked from zero";
        QFile landed(destination);
        ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
        EXPECT_EQ(landed.readAll(), body);
        // The other file must keep its bytes: the client may neither append to it, overwrite it
        // nor delete it for having the expected name.
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), QByteArray(1000, 'o'));
        other.remove();
    }
}

TEST(RequestTimeout, UnderAMillisecondIsNeverNoTimeOut)
{
    // 1e-9 s is 0.000001 ms and 0.0004 s is 0.4 ms. Cut to whole milliseconds both would be 0,
    // which stands for no time-out at all, so at least 1 is demanded.
    for (const double seconds : {1e-9, 0.0004, 0.001, 0.0015}) {
        URLRequest request(QUrl(QStringLiteral("http://127.0.0.1/")));
        request.setTimeoutInterval(seconds);
        EXPECT_GE(request.timeoutMilliseconds(), 1) << seconds;
    }
    URLRequest huge(QUrl(QStringLiteral("http://127.0.0.1/")));
    // Infinity has no `int` value and converting it directly is undefined, so the result must be
    // held to the largest `int`.
    huge.setTimeoutInterval(std::numeric_limits<double>::infinity());
    EXPECT_EQ(huge.timeoutMilliseconds(), std::numeric_limits<int>::max());
}

TEST(RequestTimeout, ATinyTimeOutEndsTheRequest)
{
    TestHttpServer server;
    server.route("/quiet", TestHttpServer::Response{200, "text/plain", "x", {}, TestHttpServer::Mode::Stall});
    URLRequest request(server.url(QStringLiteral("/quiet")));
    // 0.4 ms against a route that stalls. If this were rounded to 0, nothing would end the request
    // and the wait below would run out.
    request.setTimeoutInterval(0.0004);
    auto operation = std::make_shared<HTTPRequestOperation>(request);
    bool done = false;
    operation->setCompletionBlock([&] { done = true; });
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(operation->error().code, urlerror::TimedOut);
}

// --- A resumed transfer never mixes two documents -------------------------------------

struct ValidatorKind {
    // Also steers the test: "none" is compared by name to decide whether a `Range` header is
    // expected.
    const char *name;
    QList<QPair<QByteArray, QByteArray>> first;   // the headers that came with the kept part
    QList<QPair<QByteArray, QByteArray>> changed; // the same after the document changed
};

const QList<ValidatorKind> &validatorKinds()
{
    // In the Last-Modified kind, `Date` is a day later than the modification time. HTTP lets such
    // a time count as a strong validator only if it is clearly older than the response; the
    // changed time, 12 hours on, still is.
    static const QList<ValidatorKind> kinds{
        {"ETag", {{"ETag", "\"v1\""}}, {{"ETag", "\"v2\""}}},
        {"Last-Modified",
         {{"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}, {"Date", "Tue, 02 Jan 2024 00:00:00 GMT"}},
         {{"Last-Modified", "Mon, 01 Jan 2024 12:00:00 GMT"}, {"Date", "Tue, 02 Jan 2024 00:00:00 GMT"}}},
        {"none", {}, {}},
    };
    return kinds;
}

// What the server does when the transfer is taken up again. `IgnoresIfRange` means a changed
// document as well: the server sends the range asked for although the validator no longer matches,
// so the client has to notice the change from the response itself.
enum class Later { Unchanged, Changed, IgnoresIfRange };

struct LaterCase {
    const char *name;
    Later later;
};

const QList<LaterCase> laterCases{{"document unchanged", Later::Unchanged},
                                  {"document changed", Later::Changed},
                                  {"server ignores If-Range", Later::IgnoresIfRange}};

// Runs 18 combinations: three kinds of validator, three later behaviours, and two ways to go on,
// from resume data or by suspending and resuming the same task.
TEST_F(ResumeDataTest, AResumedDownloadIsTheWholeCurrentDocumentOrFails)
{
    // Differs from `body` in length as well as in content, so a mixture of 1000 old bytes and the
    // rest of the new document cannot equal either.
    const QByteArray changedBody = testsupport::letters(4500, 17);
    for (const ValidatorKind &kind : validatorKinds()) {
        for (const LaterCase &c : laterCases) {
            for (const bool fromResumeData : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + c.name + (fromResumeData ? ", resume data" : ", suspended"));
                const bool changed = c.later != Later::Unchanged;
                const QByteArray current = changed ? changedBody : body;
                TestHttpServer::Response later{200, "application/octet-stream", current};
                later.acceptsRanges = true;
                later.ignoresIfRange = c.later == Later::IgnoresIfRange;
                later.headers = changed ? kind.changed : kind.first;

                // A separate name for each combination, such as "ETag-1-1" for ETag, changed, from
                // resume data, so a file landed by an earlier one cannot be taken for this result.
                const QString destination = landing.filePath(QStringLiteral("%1-%2-%3").arg(QLatin1String(kind.name)).arg(int(c.later)).arg(fromResumeData));
                ResumeOutcome outcome;
                if (fromResumeData) {
                    const QByteArray data = stoppedDownload(firstPart(body, kind.first));
                    ASSERT_FALSE(data.isEmpty());
                    server.route("/file", later);
                    server.clearRequests();
                    outcome = resume(data, destination);
                } else {
                    server.route("/file", firstPart(body, kind.first));
                    qint64 written = 0;
                    manager.setDownloadTaskDidWriteDataBlock([&](const auto &, qint64, qint64 total, qint64) { written = total; });
                    auto result = std::make_shared<ResumeOutcome>();
                    auto task = manager.downloadTaskWithRequest(
                        URLRequest(server.url(QStringLiteral("/file"))), nullptr,
                        [destination](const auto &, const QString &) { return destination; },
                        [result](const HTTPURLResponse &, const QVariant &, const platform::Error &error) {
                            ++result->calls;
                            result->error = error;
                            result->done = true;
                        });
                    task->resume();
                    // The suspension must come after exactly 1000 bytes, as the range checked
                    // below starts there.
                    ASSERT_TRUE(testsupport::waitUntil([&] { return written == 1000; }));
                    task->suspend();
                    server.route("/file", later);
                    // Cleared after the first transfer stopped, so that the first request in the
                    // list is the one that resumes.
                    server.clearRequests();
                    task->resume();
                    ASSERT_TRUE(testsupport::waitUntil([&] { return result->done; }));
                    manager.setDownloadTaskDidWriteDataBlock(nullptr);
                    outcome = *result;
                }
                EXPECT_EQ(outcome.calls, 1);
                ASSERT_FALSE(server.requests().isEmpty());
                // Bytes 0 to 999 are kept, so a resumed request starts at 1000. Without a
                // validator it must ask for everything, even in the cases where the document did
                // not change.
                if (QByteArrayView(kind.name) == "none")
                    EXPECT_TRUE(server.requests().first().header("Range").isEmpty()) << "nothing proves the document the same";
                else
                    EXPECT_EQ(server.requests().first().header("Range"), QByteArray("bytes=1000-"));
                if (outcome.error.isNull()) {
                    QFile landed(destination);
                    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
                    EXPECT_EQ(landed.readAll(), current);
                }
                // Every case here can end well: the whole current document is asked for again.
                EXPECT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
            }
        }
    }
}

// Bytes given to a data hook cannot be taken back, so here failing with `CannotResume` is a proper
// end once some were handed on. Without a hook the task can still drop what it holds and start
// again.
TEST_F(ResumeDataTest, ADataTaskResumedAfterAChangeNeverHandsOnTwoDocuments)
{
    const QByteArray changedBody = testsupport::letters(5000, 17);
    struct Case {
        const char *name;
        bool hook;
        Later later;
    };
    for (const Case &c : {Case{"with a data hook, document changed", true, Later::Changed},
                          Case{"with a data hook, server ignores If-Range", true, Later::IgnoresIfRange},
                          Case{"with a data hook, document unchanged", true, Later::Unchanged},
                          Case{"without a data hook, document changed", false, Later::Changed}}) {
        SCOPED_TRACE(c.name);
        QByteArray handedOn;
        int received = 0;
        // The manager is shared by all passes, so the hook of the pass before has to be removed
        // for the case that runs without one.
        manager.setDataTaskDidReceiveDataBlock(nullptr);
        if (c.hook)
            manager.setDataTaskDidReceiveDataBlock([&](const auto &, const QByteArray &data) { handedOn += data; });
        manager.setDataTaskDidReceiveResponseBlock([&](const auto &, const auto &) {
            ++received;
            return URLSessionTask::ResponseDisposition::Allow;
        });
        server.route("/file", firstPart(body, {{"ETag", "\"v1\""}}));
        auto result = std::make_shared<ResumeOutcome>();
        QByteArray completedBody;
        auto task = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/file"))),
                                                [result, &completedBody](const HTTPURLResponse &, const QVariant &object, const platform::Error &error) {
                                                    ++result->calls;
                                                    result->error = error;
                                                    completedBody = object.toByteArray();
                                                    result->done = true;
                                                });
        task->resume();
        // With a hook the 1000 bytes can be counted. Without one, the arrival of the response is
        // all that can be observed, and the pause below gives the body time to follow it.
        if (c.hook)
            ASSERT_TRUE(testsupport::waitUntil([&] { return handedOn.size() == 1000; }));
        else
            ASSERT_TRUE(testsupport::waitUntil([&] { return received == 1; }));
        httptest::settle(100);
        task->suspend();
        const bool changed = c.later != Later::Unchanged;
        const QByteArray current = changed ? changedBody : body;
        TestHttpServer::Response later{200, "application/octet-stream", current};
        later.acceptsRanges = true;
        later.ignoresIfRange = c.later == Later::IgnoresIfRange;
        later.etag = changed ? "\"v2\"" : "\"v1\"";
        server.route("/file", later);
        task->resume();
        ASSERT_TRUE(testsupport::waitUntil([&] { return result->done; }));
        httptest::settle(50);
        EXPECT_EQ(result->calls, 1);
        // Either the task succeeds with the current document alone, or it fails and what was
        // handed on is a prefix of the first one. Any byte of the second document after the first
        // 1000 would break both.
        if (result->error.isNull()) {
            EXPECT_EQ(completedBody, current);
            if (c.hook)
                EXPECT_EQ(handedOn, current);
        } else {
            EXPECT_EQ(result->error.code, urlerror::CannotResume);
            EXPECT_TRUE(body.startsWith(handedOn)) << "only the first document's bytes were handed on";
        }
        // An unchanged document leaves no reason to give up: the 1000 bytes held and the 3000 that
        // follow must join to the complete body.
        if (!changed)
            EXPECT_TRUE(result->error.isNull());
        if (!c.hook)
            EXPECT_TRUE(result->error.isNull()) << "nothing was handed on, so it starts again";
    }
}

// The same rule one level lower, on an operation used without the session manager: pausing must
// not prepare a range request when the first response had no validator.
TEST_F(ResumeDataTest, ASuspendedOperationWithoutAValidatorAsksForTheWholeBodyAgain)
{
    server.route("/file", firstPart(body, {}));
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/file"))));
    bool done = false;
    operation->setCompletionBlock([&] { done = true; });
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation->totalBytesRead() == 1000; }));
    operation->pause();
    // Checked while paused, before `resume` sends anything, because the header would be part of
    // the operation's request by then.
    EXPECT_TRUE(operation->request().valueForHTTPHeaderField("Range").isEmpty());
    const QByteArray changedBody = testsupport::letters(4200, 11);
    TestHttpServer::Response later{200, "application/octet-stream", changedBody};
    later.acceptsRanges = true;
    server.route("/file", later);
    operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(operation->error().isNull());
    // Exactly the 4200 new bytes: the 1000 read before the pause must have been dropped, not left
    // in front of them.
    EXPECT_EQ(operation->responseData(), changedBody);
}

} // namespace
