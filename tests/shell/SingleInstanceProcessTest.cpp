// One writer per data folder, between programs. Two starts at one instant, twenty times
// over: one opens the folder and the other hands over to it, never "in use" and never two
// owners. A lock taken on another computer is never taken for a live owner's nor silently
// overruled: the start says whose it is and since when, and Open Anyway takes it over. The
// programs are this test program itself, started again as children that claim the folder
// as the application does.
#include "ChildProgram.h"
#include "TestSupport.h"

#include "shell/FolderInUseBox.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLocale>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char *const ClaimFolderVariable = "QUILL_CLAIM_CHILD_FOLDER";
const char *const ClaimRuntimeVariable = "QUILL_CLAIM_CHILD_RUNTIME";

// What a child needs to claim `folder` as the parent's runs do: the folder, and the user's
// runtime folder, where the running instance listens (each test program has its own).
QMap<QString, QString> childVariables(const QString &folder)
{
    return {{QString::fromLatin1(ClaimFolderVariable), folder},
            {QString::fromLatin1(ClaimRuntimeVariable), qEnvironmentVariable("XDG_RUNTIME_DIR")}};
}

// Writes a lock file as a Quillmere on `host` with process `pid` left it.
void writeForeignLock(const QString &folder, qint64 pid, const QString &host)
{
    QFile lock(SingleInstance::lockFilePath(folder));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nquillmere\n" + host.toUtf8() + "\n");
}

} // namespace

// Runs only as a child: claims the folder, says how, and as the owner answers the other
// start for a while.
TEST(ClaimChild, ClaimsTheFolder)
{
    const QString folder = qEnvironmentVariable(ClaimFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child of SingleInstanceProcess";
    qputenv("XDG_RUNTIME_DIR", qgetenv(ClaimRuntimeVariable));
    SingleInstance instance(folder);
    int activations = 0;
    instance.setActivationHandler([&] { ++activations; });
    switch (instance.claim()) {
    case SingleInstance::Claim::Owner:
        std::printf("CLAIM owner\n");
        std::fflush(stdout);
        testsupport::waitUntil([&] { return activations > 0; }, 8000);
        break;
    case SingleInstance::Claim::Forwarded: std::printf("CLAIM forwarded\n"); break;
    case SingleInstance::Claim::InUse: std::printf("CLAIM in use\n"); break;
    }
    std::fflush(stdout);
}

TEST(SingleInstanceProcess, TwoStartsAtOneInstantMakeOneOwnerAndOneForwardEveryTime)
{
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess first;
        QProcess second;
        const QMap<QString, QString> variables = childVariables(folder.path());
        ASSERT_TRUE(testsupport::startChild(first, QStringLiteral("ClaimChild.ClaimsTheFolder"), variables));
        ASSERT_TRUE(testsupport::startChild(second, QStringLiteral("ClaimChild.ClaimsTheFolder"), variables));
        ASSERT_TRUE(first.waitForFinished(30000));
        ASSERT_TRUE(second.waitForFinished(30000));
        QStringList claims;
        for (QProcess *child : {&first, &second}) {
            const QString output = QString::fromUtf8(child->readAllStandardOutput());
            const qsizetype at = output.indexOf(QStringLiteral("CLAIM "));
            ASSERT_GE(at, 0) << output.toStdString();
            claims << output.mid(at + 6, output.indexOf(QLatin1Char('\n'), at) - at - 6);
        }
        claims.sort();
        EXPECT_EQ(claims, (QStringList{QStringLiteral("forwarded"), QStringLiteral("owner")}));
    }
}

// A lock from another computer, its process long gone there: the start does not wait for an
// answer that cannot come, names the folder, the computer and when the lock was taken, and
// Open Anyway takes the folder over.
TEST(SingleInstanceProcess, ALockFromAnotherComputerIsNamedAndOpenAnywayTakesItOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString host = QStringLiteral("kitchen-laptop");
    ASSERT_NE(host, QSysInfo::machineHostName());
    writeForeignLock(folder.path(), 999999, host);
    const QDateTime taken(QDate(2024, 3, 9), QTime(14, 5));
    {
        QFile lockFile(SingleInstance::lockFilePath(folder.path()));
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lockFile.setFileTime(taken, QFileDevice::FileModificationTime));
    }

    SingleInstance instance(folder.path());
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::InUse);
    EXPECT_LT(clock.elapsed(), SingleInstance::RetryForMs) << "no answer is awaited from another computer";
    const QString message = instance.inUseMessage();
    EXPECT_TRUE(message.contains(folder.path())) << message.toStdString();
    EXPECT_TRUE(message.contains(host)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("process 999999"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLocale().toString(taken, QLocale::ShortFormat))) << message.toStdString();

    // The person's answer, through the box the start shows.
    FolderInUseBox box(message);
    EXPECT_TRUE(box.box().informativeText().contains(host));
    QTimer::singleShot(0, box.openAnywayButton(), &QPushButton::click);
    ASSERT_TRUE(box.ask());
    ASSERT_EQ(instance.takeOver(), SingleInstance::Claim::Owner);
    qint64 pid = 0;
    QString lockHost, application;
    QLockFile reader(SingleInstance::lockFilePath(folder.path()));
    ASSERT_TRUE(reader.getLockInfo(&pid, &lockHost, &application));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(lockHost, QSysInfo::machineHostName());

    // Another start now hands over to this one (in a child: this one answers meanwhile).
    QProcess second;
    ASSERT_TRUE(testsupport::startChild(second, QStringLiteral("ClaimChild.ClaimsTheFolder"),
                                        childVariables(folder.path())));
    bool activated = false;
    instance.setActivationHandler([&] { activated = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(activated);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardOutput()).contains(QStringLiteral("CLAIM forwarded")));
}

// Quit, and an ending signal, end the box as Quit.
TEST(SingleInstanceProcess, TheInUseBoxEndsWithQuitOrAnEndingSignal)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal);
        FolderInUseBox box(QStringLiteral("in use"));
        QTimer::singleShot(0, [&] {
            if (bySignal)
                box.quit();
            else
                box.quitButton()->click();
        });
        EXPECT_FALSE(box.ask());
    }
    FolderInUseBox early(QStringLiteral("in use"));
    early.quit();
    EXPECT_FALSE(early.ask()) << "a signal before the box showed";
}
