// Downloads taken up again: from resume data in a new task, and after a suspend of the same
// task. Each asks the server only for the missing part, lands the whole body, and reports
// through the resumed hook what it kept; a server that sends the whole body again (its
// document changed) is followed just as well. Also the task delegate operations that let a
// caller replace, store and clear what completes a task.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace http;

namespace {

struct ResumeCase {
    const char *name;
    QByteArray etagLater; // the document's ETag when it is asked for again
    qint64 keptOffset;    // what the resumed hook reports as kept
};

class DownloadResumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        manager.setDownloadTaskDidResumeBlock([this](const auto &, qint64 offset, qint64 expected) {
            resumed << QStringLiteral("%1 of %2").arg(offset).arg(expected);
        });
        manager.setDownloadTaskDidWriteDataBlock([this](const auto &, qint64, qint64 total, qint64) { written = total; });
    }

    // The first 1000 bytes, then the server goes quiet.
    void serveFirstPart()
    {
        TestHttpServer::Response first{200, "application/octet-stream", body};
        first.mode = TestHttpServer::Mode::StallMidBody;
        first.partialBytes = 1000;
        first.etag = "\"v1\"";
        server.route("/file", first);
    }
    // The whole document, answering range requests while its ETag is the same.
    void serveRest(const QByteArray &etag)
    {
        TestHttpServer::Response rest{200, "application/octet-stream", body};
        rest.acceptsRanges = true;
        rest.etag = etag;
        server.route("/file", rest);
    }

    const QByteArray body = testsupport::letters(4000, 23);
    TestHttpServer server;
    URLSessionManager manager;
    QStringList resumed;
    qint64 written = 0;
    QTemporaryDir dir;
};

TEST_F(DownloadResumeTest, ResumeDataTakesTheDownloadUpInANewTask)
{
    for (const ResumeCase &c : {ResumeCase{"the same document", "\"v1\"", 1000}, ResumeCase{"a changed document", "\"v2\"", 0}}) {
        SCOPED_TRACE(c.name);
        serveFirstPart();
        server.clearRequests();
        resumed.clear();
        written = 0;
        QStringList firstEnded;
        auto first = manager.downloadTaskWithRequest(
            URLRequest(server.url(QStringLiteral("/file"))), nullptr, nullptr,
            [&](const HTTPURLResponse &, const QVariant &, const platform::Error &error) { firstEnded << QString::number(error.code); });
        first->resume();
        ASSERT_TRUE(testsupport::waitUntil([&] { return written == 1000; }));
        QByteArray resumeData;
        bool produced = false;
        first->cancelByProducingResumeData([&](const QByteArray &data) {
            resumeData = data;
            produced = true;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return produced && !firstEnded.isEmpty(); }));
        ASSERT_FALSE(resumeData.isEmpty());
        EXPECT_EQ(firstEnded, QStringList{QString::number(urlerror::Cancelled)});

        serveRest(c.etagLater);
        const QString destination = dir.filePath(QString::fromLatin1(c.name));
        std::shared_ptr<Progress> progress;
        bool done = false;
        QVariant object;
        platform::Error failure;
        auto second = manager.downloadTaskWithResumeData(
            resumeData, &progress, [&](const auto &, const QString &) { return destination; },
            [&](const HTTPURLResponse &, const QVariant &o, const platform::Error &error) {
                object = o;
                failure = error;
                done = true;
            });
        ASSERT_TRUE(second);
        EXPECT_EQ(second->kind(), URLSessionTask::DownloadTask);
        EXPECT_EQ(second->originalRequest().url(), first->originalRequest().url());
        second->resume();
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
        httptest::settle(50);

        EXPECT_TRUE(failure.isNull()) << failure.localizedDescription().toStdString();
        EXPECT_EQ(object.toUrl(), QUrl::fromLocalFile(destination));
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), body);
        const TestHttpServer::Request asked = server.requests().last();
        EXPECT_EQ(asked.header("Range"), QByteArray("bytes=1000-"));
        EXPECT_EQ(asked.header("If-Range"), QByteArray("\"v1\""));
        EXPECT_EQ(resumed, QStringList{QStringLiteral("%1 of 4000").arg(c.keptOffset)});
        EXPECT_EQ(progress->totalUnitCount(), 4000);
        EXPECT_EQ(firstEnded.size(), 1);
    }
    // Bytes that are no resume data make a task that ends at once with an error.
    platform::Error refused;
    auto notResumeData = manager.downloadTaskWithResumeData(
        "not resume data", nullptr, nullptr,
        [&](const HTTPURLResponse &, const QVariant &, const platform::Error &error) { refused = error; });
    ASSERT_TRUE(notResumeData);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !refused.isNull(); }));
    EXPECT_EQ(refused.code, urlerror::ResumeDataRefused);
}

TEST_F(DownloadResumeTest, ASuspendedDownloadResumesWithARangeAndSaysWhatItKept)
{
    serveFirstPart();
    const QString destination = dir.filePath(QStringLiteral("kept.bin"));
    bool done = false;
    auto task = manager.downloadTaskWithRequest(URLRequest(server.url(QStringLiteral("/file"))), nullptr,
                                                [&](const auto &, const QString &) { return destination; },
                                                [&](const HTTPURLResponse &, const QVariant &, const platform::Error &) { done = true; });
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return written == 1000; }));
    EXPECT_TRUE(resumed.isEmpty()) << "a first start is no resume";
    task->suspend();
    serveRest("\"v1\"");
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    httptest::settle(50);
    EXPECT_EQ(resumed, QStringList{QStringLiteral("1000 of 4000")});
    EXPECT_EQ(server.requests().last().header("Range"), QByteArray("bytes=1000-"));
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
}

TEST_F(DownloadResumeTest, TaskDelegatesCanBeReplacedStoredAndCleared)
{
    server.route("/small", TestHttpServer::Response{200, "text/plain", "small"});
    QStringList called;
    auto handler = [&called](const char *name) {
        return [&called, name](const HTTPURLResponse &, const QVariant &, const platform::Error &) { called << QString::fromLatin1(name); };
    };

    // A delegate added later takes the place of the one the task was made with.
    auto replaced = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/small"))), handler("made with"));
    manager.addDelegateForDataTask(replaced, handler("added"));
    EXPECT_EQ(manager.delegateForTask(replaced.get())->manager, &manager);
    replaced->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !called.isEmpty(); }));
    httptest::settle(50);
    EXPECT_EQ(called, QStringList{QStringLiteral("added")});
    EXPECT_FALSE(manager.delegateForTask(replaced.get())) << "removed once its task completed";

    // A delegate stored by hand serves its task; clearing them all leaves tasks to end unheard.
    called.clear();
    auto stored = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/small"))), handler("made with"));
    auto own = std::make_shared<URLSessionManagerTaskDelegate>();
    own->manager = &manager;
    own->completionHandler = handler("stored");
    manager.setDelegate(own, stored.get());
    EXPECT_EQ(manager.delegateForTask(stored.get()), own);
    auto cleared = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/small"))), handler("cleared"));
    stored->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !called.isEmpty(); }));
    manager.removeAllDelegates();
    EXPECT_FALSE(manager.delegateForTask(cleared.get()));
    cleared->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return cleared->state() == URLSessionTask::Completed; }));
    httptest::settle(50);
    EXPECT_EQ(called, QStringList{QStringLiteral("stored")});
}

} // namespace
