#include "platform/StreamedFileText.h"
#include "platform/WholeFileReader.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
}

} // namespace

// The text is read only as far as the reader has asked, a little ahead of it, and what lies
// behind it is given back: the block holds the file's bytes between the two and zeros
// elsewhere. Once it has read to the end the file is whole.
TEST(StreamedFileText, HoldsOnlyTheBytesBetweenTheReaderAndALittleAhead)
{
    const qsizetype page = sysconf(_SC_PAGESIZE);
    const qsizetype size = 3 * platform::WholeFileReader::PieceSize + 123;
    const QByteArray text = testsupport::letters(size);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.json"));
    writeText(path, text);

    QString error;
    const auto streamed = platform::StreamedFileText::open(path, size, &error);
    ASSERT_TRUE(streamed) << error.toStdString();
    const QByteArray &bytes = streamed->bytes();
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes, QByteArray(size, '\0')) << "nothing is read before it is asked for";

    const qsizetype ahead = 100 * 1000;
    streamed->advance(0, ahead);
    EXPECT_EQ(bytes.first(ahead), text.first(ahead));
    EXPECT_EQ(bytes.sliced(ahead), QByteArray(size - ahead, '\0'));

    const qsizetype offset = platform::WholeFileReader::PieceSize + 4321;
    streamed->advance(offset, ahead);
    const qsizetype kept = offset / page * page; // the block starts on a page
    EXPECT_EQ(bytes.first(kept), QByteArray(kept, '\0')) << "the pages passed are given back";
    EXPECT_EQ(bytes.sliced(kept, offset + ahead - kept), text.sliced(kept, offset + ahead - kept));
    EXPECT_EQ(bytes.sliced(offset + ahead), QByteArray(size - offset - ahead, '\0'));
    EXPECT_FALSE(streamed->isWhole());

    streamed->advance(size - 10, ahead);
    EXPECT_EQ(bytes.last(10), text.last(10));
    EXPECT_TRUE(streamed->isWhole());
    EXPECT_EQ(streamed->error(), "");
}

// Another program changes the file while it is read: a file cut shorter is an error in the
// words the whole-file reader uses, and one that grew is read but not whole, so that its
// reader reads it whole instead. An empty file is whole at once; a file over the bound is
// not opened.
TEST(StreamedFileText, AFileChangedWhileItIsReadIsNotTakenForWhole)
{
    const qsizetype size = 2 * platform::WholeFileReader::PieceSize;
    const QByteArray text = testsupport::letters(size);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.json"));
    struct Case {
        const char *name;
        std::function<void()> change;
        bool readRest; // the reader stopped short of the end
        const char *error;
    };
    const Case cases[] = {
        {"shortened", [&] { QFile::resize(path, 1000); }, false, "The file became shorter while it was read; another program may be writing it."},
        {"shortened, the reader stopped", [&] { QFile::resize(path, 1000); }, true, "The file became shorter while it was read; another program may be writing it."},
        {"grown", [&] { QFile file(path); ASSERT_TRUE(file.open(QIODevice::Append)); file.write("more"); }, false, ""},
        {"grown, the reader stopped", [&] { QFile file(path); ASSERT_TRUE(file.open(QIODevice::Append)); file.write("more"); }, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, text);
        QString error;
        const auto streamed = platform::StreamedFileText::open(path, -1, &error);
        ASSERT_TRUE(streamed);
        streamed->advance(0, 4096);
        c.change();
        if (c.readRest)
            streamed->readRest();
        else
            streamed->advance(size, 0);
        EXPECT_FALSE(streamed->isWhole());
        EXPECT_EQ(streamed->error(), c.error);
    }

    writeText(path, text);
    QString error;
    auto unchanged = platform::StreamedFileText::open(path, size, &error);
    ASSERT_TRUE(unchanged);
    unchanged->readRest();
    EXPECT_TRUE(unchanged->isWhole());
    EXPECT_EQ(unchanged->bytes(), QByteArray(size, '\0')) << "what is read to learn the rest is given back";

    EXPECT_FALSE(platform::StreamedFileText::open(path, size - 1, &error));
    EXPECT_FALSE(error.isEmpty());

    writeText(path, QByteArray());
    const auto empty = platform::StreamedFileText::open(path, 0, &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isWhole());
    EXPECT_TRUE(empty->bytes().isEmpty());

    EXPECT_FALSE(platform::StreamedFileText::open(folder.filePath(QStringLiteral("none.json")), -1, &error));
    EXPECT_FALSE(error.isEmpty());
}
