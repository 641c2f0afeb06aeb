// Quitting the application while a request stalls: the network thread's replies are
// aborted and the thread stopped at once, without a crash. The quitting program is this
// test program itself, run again with a filter for the child case.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

using namespace http;

namespace {

const char *const ChildVariable = "QUILL_HTTP_QUIT_CHILD";

TEST(QuitTest, QuittingWhileARequestStallsEndsAtOnce)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=QuitChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    // The stalled request would hold on for its 60-second time-out; the child must end
    // long before that.
    ASSERT_TRUE(child.waitForFinished(30000)) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
}

TEST(QuitChild, StartsAStalledRequestAndQuits)
{
    if (qEnvironmentVariableIsEmpty(ChildVariable))
        GTEST_SKIP() << "run by QuitTest in a child process";
    TestHttpServer server;
    TestHttpServer::Response stall;
    stall.mode = TestHttpServer::Mode::Stall;
    server.route("/stall", stall);
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/stall"))));
    operation->start();
    operation.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
}

} // namespace
