#include "platform/SafeFileWriter.h"
#include "platform/AppPaths.h"

#include "ScopedFileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(AppPaths, HomeFolderFollowsXdgDataHome)
{
    EXPECT_TRUE(platform::AppPaths::dataFilePath().startsWith(testsupport::testHome()));
    EXPECT_TRUE(platform::AppPaths::dataFilePath().endsWith("/Quillmere/quill.json"));
}
