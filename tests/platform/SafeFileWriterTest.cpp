#include "platform/SafeFileWriter.h"
#include "platform/AppPaths.h"

#include "ScopedFileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// What a write killed before its rename leaves behind is recognised by its name and removed,
// whatever target it was for (a dated backup name is never written again); nothing else is:
// not a temporary of a writer still running or still holding it, not the user's own files.
TEST(SafeFileWriter, StaleTemporariesOfOurOwnAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quill.json");
    ASSERT_EQ(SafeFileWriter::write(path, "data"), QString());
    const QString infix = SafeFileWriter::temporaryInfix();
    const QString dead = QString::number(deadProcessId());
    struct Case {
        QString name;
        bool removed;
    };
    const Case cases[] = {
        {"quill.json" + infix + dead + "-1a2b", true},
        {"quill.json" + infix + QString::number(::getpid()) + "-ff", true},
        {"quillBackup_9_3_2024.json" + infix + dead + "-1a2b", true},
        {"quillExport.csv" + infix + dead + "-c0ffee", true},
        {"quill.json" + infix + QString::number(::getppid()) + "-ff", false}, // still running
        {"held.json" + infix + dead + "-beef", false}, // its writer's lock is still held
        {"quill.json" + infix + "notapid-ff", false},
        {"quill.json" + infix + "123", false},
        {infix.mid(1) + dead + "-ff", false},
        {"quill.json.backup", false},
        {"quill.json.before-repair-20240309-140507", false},
    };
    for (const Case &c : cases)
        touch(dir.filePath(c.name));
    // As a writer in another pid namespace holds its temporary while it writes.
    const int held = ::open(QFile::encodeName(dir.filePath(cases[5].name)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    int expected = 0;
    for (const Case &c : cases)
        expected += c.removed ? 1 : 0;
    EXPECT_EQ(SafeFileWriter::removeStaleTemporaries(path), expected);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("data"));

    // Once its writer is gone, the next write into the folder, to any target, removes it.
    ::close(held);
    ASSERT_EQ(SafeFileWriter::write(dir.filePath("other.json"), "other"), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(cases[5].name)));
}

// The files hold a person's figures: a new one is readable by its owner only, under the
// usual umask and with or without unnamed temporaries; one that exists keeps its mode.
TEST(SafeFileWriter, NewFilesArePrivateAndExistingOnesKeepTheirMode)
{
    const mode_t savedMask = ::umask(022);
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        SafeFileWriter::setUnnamedTemporariesAllowed(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath("quillBackup_9_3_2024.json");
        ASSERT_EQ(SafeFileWriter::write(path, "one"), QString());
        EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser);
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup));
        ASSERT_EQ(SafeFileWriter::write(path, "two"), QString());
        EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadGroup);
        EXPECT_EQ(readAll(path), QByteArray("two"));
    }
    SafeFileWriter::setUnnamedTemporariesAllowed(true);
    ::umask(savedMask);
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

// A relative XDG folder is ignored, as the XDG rules say: the data and the settings are not
// made anew under whatever folder the program was started in. Absolute ones are kept.
TEST(AppPaths, RelativeXdgFoldersAreIgnored)
{
    const char *const names[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QMap<QByteArray, QByteArray> saved;
    for (const char *name : names)
        saved.insert(name, qgetenv(name));
    const QString home = QDir::homePath();
    for (const char *relative : {"relative/share", "./here", "~/.local/share"}) {
        SCOPED_TRACE(relative);
        for (const char *name : names)
            qputenv(name, relative);
        platform::AppPaths::ignoreRelativeXdgFolders();
        for (const char *name : names)
            EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                  home + QStringLiteral("/.local/share/Quillmere"));
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  home + QStringLiteral("/.config"));
    }
    for (const char *name : names)
        qputenv(name, saved.value(name));
    platform::AppPaths::ignoreRelativeXdgFolders();
    for (const char *name : names)
        EXPECT_EQ(qgetenv(name), saved.value(name)) << "an absolute folder is kept";
    EXPECT_TRUE(platform::AppPaths::dataFilePath().startsWith(testsupport::testHome()));
}
