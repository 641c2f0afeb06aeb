// One writer per data folder, between programs. Two starts at one instant, twenty times
// over: one opens the folder and the other hands over to it, never "in use" and never two
// owners. A lock taken on another computer is never taken for a live owner's nor silently
// overruled: the start says whose it is and since when, and Open Anyway takes it over. The
// programs are this test program itself, started again as children that claim the folder
// as the application does.
#include "ChildProgram.h"
#include "ReadOnlyFolder.h"
#include "TestSupport.h"

#include "shell/FolderInUseBox.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLocale>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Listens where a running owner of `folder` would, answers nobody and counts who asks:
// a start that waits for an answer no process can give asks here over and over.
class SilentOwner
{
public:
    explicit SilentOwner(const QString &folder)
    {
        const QString name = SingleInstance::serverName(folder);
        QLocalServer::removeServer(name);
        m_server.listen(name);
    }
    bool listening() const { return m_server.isListening(); }
    int asks()
    {
        while (m_server.hasPendingConnections() || m_server.waitForNewConnection(0)) {
            QLocalSocket *asking = m_server.nextPendingConnection();
            if (!asking)
                break;
            delete asking;
            ++m_asks;
        }
        return m_asks;
    }

private:
    QLocalServer m_server;
    int m_asks = 0;
};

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
        // The host renamed while this owner runs: its lock file names the old name.
        if (qEnvironmentVariableIsSet("QUILL_CLAIM_CHILD_OLD_HOST")) {
            QFile lock(SingleInstance::lockFilePath(folder));
            if (lock.open(QIODevice::ReadWrite)) {
                QList<QByteArray> lines = lock.readAll().split('\n');
                lines[2] = qgetenv("QUILL_CLAIM_CHILD_OLD_HOST");
                lock.resize(0);
                lock.write(lines.join('\n'));
            }
        }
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
    SilentOwner owner(folder.path());
    ASSERT_TRUE(owner.listening());
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::InUse);
    EXPECT_EQ(owner.asks(), 0) << "no answer is awaited from another computer";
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

namespace {

// Bytes that are no lock file, the same each run.
QByteArray randomBytes()
{
    QByteArray bytes;
    quint32 state = 2463534242u;
    for (int i = 0; i < 300; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.append(char(state & 0xff));
    }
    return bytes;
}

QByteArray lockText(qint64 pid, const QString &host, const QByteArray &machine)
{
    return QByteArray::number(pid) + "\nQuillmere\n" + host.toUtf8() + '\n' + machine + '\n';
}

// A process ID that no process has: a child's, once it has ended.
qint64 endedProcessId()
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    gone.waitForFinished();
    return gone.processId() > 0 ? gone.processId() : 999999;
}

} // namespace

// Every kind of lock file a person's data folder may hold where no Quillmere runs: each ends
// with the folder opened after at most one Open Anyway, or with a message naming what to
// remove; no box comes back unchanged, and none waits for an answer no process can give.
TEST(SingleInstanceProcess, EveryLockNamingNoLiveProcessEndsOpenOrNamesWhatToRemove)
{
    const QByteArray otherMachine = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    ASSERT_NE(QSysInfo::machineUniqueId(), otherMachine);
    const qint64 gone = endedProcessId();
    enum class Ends { Open, OpenAfterOpenAnyway, RemoveSaid };
    struct Case {
        const char *name;
        std::function<bool(const QString &folder, const QString &lock)> make; // false: cannot be made here
        Ends ends;
        QStringList says; // in the first box
        QStringList neverSays;
    };
    const QString host = QSysInfo::machineHostName();
    std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
    const auto write = [](const QString &lock, const QByteArray &bytes) {
        QFile file(lock);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const Case cases[] = {
        {"another host",
         [&](const QString &, const QString &lock) { return write(lock, lockText(4242, QStringLiteral("kitchen-laptop"), otherMachine)); },
         Ends::OpenAfterOpenAnyway, {QStringLiteral("the computer kitchen-laptop"), QStringLiteral("process 4242")},
         {QStringLiteral("this computer")}},
        {"the same host name on another machine",
         [&](const QString &, const QString &lock) { return write(lock, lockText(4242, host, otherMachine)); },
         Ends::OpenAfterOpenAnyway, {QStringLiteral("another computer that is also named ") + host},
         {QStringLiteral("this computer")}},
        {"empty", [&](const QString &, const QString &lock) { return write(lock, QByteArray()); },
         Ends::OpenAfterOpenAnyway, {QStringLiteral("empty")}, {QStringLiteral("process 0"), QStringLiteral("this computer (")}},
        {"random bytes", [&](const QString &, const QString &lock) { return write(lock, randomBytes()); },
         Ends::OpenAfterOpenAnyway, {QStringLiteral("damaged")}, {QStringLiteral("process 0")}},
        {"a directory", [&](const QString &, const QString &lock) { return QDir().mkpath(lock + QStringLiteral("/inside")); },
         Ends::RemoveSaid, {QStringLiteral("is a folder"), QStringLiteral("Remove ")}, {}},
        {"owned by another account",
         [&](const QString &, const QString &lock) {
             if (!write(lock, lockText(gone, host, QSysInfo::machineUniqueId())))
                 return false;
             // Left by a start under another account: not the person's file, in the person's folder.
             if (::geteuid() == 0 && ::chown(QFile::encodeName(lock).constData(), 65534, 65534) != 0)
                 return false;
             return QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         Ends::Open, {}, {}},
        {"stale on a read-only folder",
         [&](const QString &folder, const QString &lock) {
             if (!write(lock, lockText(gone, host, QSysInfo::machineUniqueId())))
                 return false;
             readOnly = std::make_unique<testsupport::ReadOnlyFolder>(folder);
             return readOnly->ok();
         },
         Ends::Open, {}, {}},
        {"a host name with placeholders",
         [&](const QString &, const QString &lock) { return write(lock, lockText(4242, QStringLiteral("studio%1-%2 %L1"), otherMachine)); },
         Ends::OpenAfterOpenAnyway, {QStringLiteral("the computer studio%1-%2 %L1 (process 4242)")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString lock = SingleInstance::lockFilePath(folder.path());
        if (!c.make(folder.path(), lock)) {
            readOnly.reset();
            // Root where no mount can be made: nothing here makes a folder read-only for it.
            if (std::string(c.name) == "stale on a read-only folder")
                std::printf("no read-only folder can be made here; that case is not tried\n");
            else
                ADD_FAILURE() << "the fixture could not be made here";
            continue;
        }
        SingleInstance instance(folder.path());
        QStringList boxes;
        int openAnyways = 0;
        SingleInstance::Claim claim = SingleInstance::Claim::InUse;
        for (int round = 0; round < 3; ++round) {
            // Where no lock can be made a running owner is asked once; never again and again.
            SilentOwner owner(folder.path());
            claim = round == 0 ? instance.claim() : instance.takeOver();
            EXPECT_LE(owner.asks(), 1) << "waited for an answer no process can give";
            if (claim != SingleInstance::Claim::InUse)
                break;
            const QString message = instance.inUseMessage();
            EXPECT_FALSE(boxes.contains(message)) << "the same box again: " << message.toStdString();
            boxes << message;
            FolderInUseBox box(message, instance.offer(), instance.inUseTitle());
            if (!box.openAnywayButton())
                break;
            ASSERT_EQ(instance.offer(), SingleInstance::Offer::OpenAnyway) << message.toStdString();
            QTimer::singleShot(0, box.openAnywayButton(), &QPushButton::click);
            ASSERT_TRUE(box.ask());
            ++openAnyways;
        }
        if (!boxes.isEmpty()) {
            for (const QString &text : c.says)
                EXPECT_TRUE(boxes.first().contains(text)) << text.toStdString() << " not in " << boxes.first().toStdString();
            for (const QString &text : c.neverSays)
                EXPECT_FALSE(boxes.first().contains(text)) << boxes.first().toStdString();
        }
        switch (c.ends) {
        case Ends::Open:
            EXPECT_EQ(claim, SingleInstance::Claim::Owner);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
            break;
        case Ends::OpenAfterOpenAnyway:
            EXPECT_EQ(claim, SingleInstance::Claim::Owner);
            EXPECT_EQ(openAnyways, 1);
            break;
        case Ends::RemoveSaid:
            EXPECT_EQ(claim, SingleInstance::Claim::InUse);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.first().contains(lock)) << boxes.first().toStdString();
            break;
        }
        if (claim == SingleInstance::Claim::Owner && instance.holdsLockFile()) {
            // The lock is this process's now, and private to its user.
            EXPECT_EQ(QFileInfo(lock).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                       | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                      QFileDevice::Permissions());
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const auto holder = SingleInstance::parseLockText(file.readAll());
            ASSERT_TRUE(holder.has_value());
            EXPECT_EQ(holder->pid, QCoreApplication::applicationPid());
            EXPECT_EQ(holder->machine, QSysInfo::machineUniqueId());
        }
        if (std::string(c.name) == "stale on a read-only folder")
            EXPECT_FALSE(instance.holdsLockFile()) << "a lock was made in a read-only folder";
        readOnly.reset();
    }
}

// A running owner is found by its lock file itself, whatever road leads to the folder: the
// same folder through a bind mount, or with the host renamed since the owner started, is
// handed over to that owner instead of being called in use.
TEST(SingleInstanceProcess, ARunningOwnerIsFoundByItsLockFileWhateverRoadLeadsThere)
{
    for (const bool throughBindMount : {false, true}) {
        SCOPED_TRACE(throughBindMount ? "through a bind mount" : "with the host renamed");
        QTemporaryDir folder;
        QTemporaryDir other;
        ASSERT_TRUE(folder.isValid() && other.isValid());
        QString road = folder.path();
        bool mounted = false;
        if (throughBindMount) {
            road = other.path();
            mounted = ::geteuid() == 0
                      && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), folder.path(), road}) == 0;
            if (!mounted) {
                std::printf("no bind mount can be made here; that road is not tried\n");
                continue;
            }
        }
        QMap<QString, QString> variables = childVariables(folder.path());
        if (!throughBindMount)
            variables.insert(QStringLiteral("QUILL_CLAIM_CHILD_OLD_HOST"), QStringLiteral("before-the-rename"));
        QProcess owner;
        ASSERT_TRUE(testsupport::startChild(owner, QStringLiteral("ClaimChild.ClaimsTheFolder"), variables));
        ASSERT_TRUE(testsupport::readChildUntil(owner, "CLAIM owner").contains("CLAIM owner"));
        SingleInstance second(road);
        EXPECT_EQ(second.claim(), SingleInstance::Claim::Forwarded) << second.inUseMessage().toStdString();
        owner.waitForFinished(30000);
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {road});
    }
}

// A running owner that does not answer: the box names it as running on this computer, with
// Try Again, never Open Anyway; asked again, the box says that it still did not answer.
TEST(SingleInstanceProcess, ARunningOwnerThatDoesNotAnswerIsNamedAndNeverOpenedOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This process holds the lock, and its event loop does not turn while the second asks.
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Owner);
    SingleInstance second(folder.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::InUse);
    EXPECT_EQ(second.offer(), SingleInstance::Offer::TryAgain);
    const QString once = second.inUseMessage();
    EXPECT_TRUE(once.contains(QStringLiteral("process ") + QString::number(QCoreApplication::applicationPid())
                              + QStringLiteral(", on this computer")))
        << once.toStdString();
    ASSERT_EQ(second.takeOver(), SingleInstance::Claim::InUse);
    EXPECT_NE(second.inUseMessage(), once);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::lockFilePath(folder.path()))) << "the live owner's lock was removed";
}

// Runs only as a child, under another account than the test's: claims the folder, opening
// it anyway once where the start offers that, and says how it ended.
TEST(ClaimChild, ClaimsTheFolderAsThePersonWould)
{
    const QString folder = qEnvironmentVariable("QUILL_CLAIM_AS_PERSON_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child of SingleInstanceProcess";
    SingleInstance instance(folder);
    SingleInstance::Claim claim = instance.claim();
    QString said;
    if (claim == SingleInstance::Claim::InUse) {
        said = instance.inUseMessage();
        if (instance.offer() == SingleInstance::Offer::OpenAnyway)
            claim = instance.takeOver();
    }
    std::printf("CLAIM %s%s\nSAID %s\n", claim == SingleInstance::Claim::Owner ? "owner" : "not owner",
                instance.holdsLockFile() ? " with the lock" : "", qPrintable(said));
    std::fflush(stdout);
}

// The person's own start, not root, in a folder of theirs holding a lock that is not: one a
// start under sudo left (root's, readable), and one of another account that cannot be read
// at all. The first is taken over at once, the second at Open Anyway; a stale lock in the
// person's folder made read-only lets the start go on without a lock.
TEST(SingleInstanceProcess, APersonsStartTakesOverLocksOfOtherAccountsInTheirFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to play another account and the person";
    const uid_t person = 65534;
    const qint64 gone = endedProcessId();
    const struct {
        const char *name;
        QFileDevice::Permissions lockPermissions;
        bool folderReadOnly;
        const char *ends;
        const char *says;
    } cases[] = {
        {"left by a start under sudo", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther,
         false, "CLAIM owner with the lock", ""},
        {"another account's, unreadable", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false,
         "CLAIM owner with the lock", "unreadable to this account"},
        {"stale in a read-only folder", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther,
         true, "CLAIM owner\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        ASSERT_TRUE(parent.isValid());
        // The temporary folder is root's and private: the person's folder lies open below it.
        QFile::setPermissions(parent.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ExeOther | QFileDevice::ReadOther);
        const QString folder = parent.filePath(QStringLiteral("Quillmere"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = SingleInstance::lockFilePath(folder);
        {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lockText(gone, QSysInfo::machineHostName(), QSysInfo::machineUniqueId()));
        }
        ASSERT_TRUE(QFile::setPermissions(lock, c.lockPermissions));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), person, person), 0);
        const QFileDevice::Permissions folderMode = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                    | (c.folderReadOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner);
        ASSERT_TRUE(QFile::setPermissions(folder, folderMode));

        QProcess child;
        child.setChildProcessModifier([person] {
            if (::setgid(person) != 0 || ::setuid(person) != 0)
                ::_exit(3);
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILL_CLAIM_AS_PERSON_FOLDER"), folder);
        environment.insert(QStringLiteral("HOME"), parent.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ClaimChild.ClaimsTheFolderAsThePersonWould")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        if (child.exitCode() == 3 || output.isEmpty())
            GTEST_SKIP() << "the test program cannot run under another account here";
        EXPECT_TRUE(output.contains(QLatin1String(c.ends))) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String(c.says))) << output.toStdString();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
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
