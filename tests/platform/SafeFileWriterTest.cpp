#include "platform/SafeFileWriter.h"
#include "platform/AppPaths.h"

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

TEST(AppPaths, HomeFolderFollowsXdgDataHome)
{
    EXPECT_TRUE(platform::AppPaths::dataFilePath().startsWith(testsupport::testHome()));
    EXPECT_TRUE(platform::AppPaths::dataFilePath().endsWith("/Quillmere/quill.json"));
}
