// Memory is taken for what arrives, never for what a server promises: ten unbounded requests
// whose answers announce a gigabyte each and send a kilobyte end, one by one, in a process
// whose address space is limited to 1.2 GB. The test runs itself again under that limit.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>

using namespace http;

namespace {

const char *const UnderLimit = "QUILL_HTTP_UNDER_ADDRESS_LIMIT";

TEST(MemoryOnArrival, TenAnswersPromisingAGigabyteEachEndUnderAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
    if (qEnvironmentVariableIsEmpty(UnderLimit)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(UnderLimit), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("ulimit -v 1258291 && exec \"$0\" --gtest_filter=MemoryOnArrival.*"),
                     QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    // Ten servers, as Qt opens at most six connections to one.
    std::vector<std::unique_ptr<TestHttpServer>> servers;
    // A gigabyte announced, a kilobyte sent, and then nothing.
    TestHttpServer::Response raw;
    raw.raw = "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n" + QByteArray(1024, 'p');
    raw.rawStaysOpen = true;

    QList<std::shared_ptr<HTTPRequestOperation>> operations;
    int ended = 0;
    for (int i = 0; i < 10; ++i) {
        servers.push_back(std::make_unique<TestHttpServer>());
        servers.back()->route("/promise", raw);
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(servers.back()->url(QStringLiteral("/promise"))));
        operation->setCompletionBlock([&ended] { ++ended; });
        operations.append(operation);
    }
    for (const auto &operation : operations)
        operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return std::all_of(operations.begin(), operations.end(), [](const auto &o) { return o->totalBytesRead() == 1024; });
    }, 60000));
    for (const auto &operation : operations)
        operation->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended == 10; }, 60000));
    for (const auto &operation : operations)
        EXPECT_FALSE(operation->error().isNull());
}

} // namespace
