#include "platform/SafeFileWriter.h"
#include "platform/AppPaths.h"

#include "ScopedFileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

using platform::SafeFileWriter;

static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SafeFileWriter, ReplacesTheTargetWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quill.json");
    EXPECT_EQ(SafeFileWriter::write(path, "first"), QString());
    EXPECT_EQ(SafeFileWriter::write(path, "second"), QString());
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"quill.json"});
}

TEST(SafeFileWriter, FailureIsReportedAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString folderTarget = dir.filePath("taken");
    QDir().mkpath(folderTarget);
    EXPECT_NE(SafeFileWriter::write(folderTarget, "x"), QString());
    EXPECT_NE(SafeFileWriter::write(dir.filePath("missing/sub/file.json"), "x"), QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(SafeFileWriter, ADeviceThatRefusesPartWayLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quill.json");
    ASSERT_EQ(SafeFileWriter::write(path, "previous"), QString());
    // Small writes sit in a buffer until the end, large ones go straight through: both
    // must see the refusal.
    for (const qsizetype size : {qsizetype(100), qsizetype(100000)}) {
        for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(size - 1)}) {
            QString error;
            {
                ScopedFileSizeLimit full{limit};
                ASSERT_TRUE(full.isActive());
                error = SafeFileWriter::write(path, QByteArray(size, 'x'));
            }
            EXPECT_EQ(error, "File too large") << size << " " << limit;
            EXPECT_EQ(readAll(path), QByteArray("previous")) << size << " " << limit;
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quill.json"});
}

namespace {

// A process id that no process has now.
qint64 deadProcessId()
{
    qint64 pid = 4000000;
    while (pid > 2 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
        --pid;
    return pid;
}

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stale");
}

} // namespace

// What a save killed before its rename leaves behind is recognised by its name and removed;
// nothing else is: not a temporary of a writer still running, not the user's own files.
TEST(SafeFileWriter, StaleTemporariesOfOurOwnAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quill.json");
    ASSERT_EQ(SafeFileWriter::write(path, "data"), QString());
    const QString infix = SafeFileWriter::temporaryInfix();
    struct Case {
        QString name;
        bool removed;
    };
    const Case cases[] = {
        {"quill.json" + infix + QString::number(deadProcessId()) + "-1a2b", true},
        {"quill.json" + infix + QString::number(::getpid()) + "-ff", true},
        {"quill.json" + infix + QString::number(::getppid()) + "-ff", false}, // still running
        {"quill.json" + infix + "notapid-ff", false},
        {"quill.json" + infix + "123", false},
        {"quill.json.backup", false},
        {"quill.json.before-repair-20240309-140507", false},
        {"other.json" + infix + QString::number(deadProcessId()) + "-1a2b", false},
    };
    for (const Case &c : cases)
        touch(dir.filePath(c.name));

    int expected = 0;
    for (const Case &c : cases)
        expected += c.removed ? 1 : 0;
    EXPECT_EQ(SafeFileWriter::removeStaleTemporaries(path), expected);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("data"));
}

// The replacement keeps what the user set on the file: its permissions, and a symbolic link
// stays a link to the file that gets the new content.
TEST(SafeFileWriter, PermissionsAndSymbolicLinksAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    ASSERT_EQ(SafeFileWriter::write(path, "one"), QString());
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    const QFileDevice::Permissions before = QFile::permissions(path);
    ASSERT_EQ(SafeFileWriter::write(path, "two"), QString());
    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_EQ(readAll(path), QByteArray("two"));

    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_EQ(SafeFileWriter::write(link, "three"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("three"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"export.csv", "link.csv"}));
}

TEST(AppPaths, HomeFolderFollowsXdgDataHome)
{
    EXPECT_TRUE(platform::AppPaths::dataFilePath().startsWith(testsupport::testHome()));
    EXPECT_TRUE(platform::AppPaths::dataFilePath().endsWith("/Quillmere/quill.json"));
}
