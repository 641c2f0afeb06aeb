#include "platform/WholeFileReader.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// A text parsed front to back gives back the pages it has passed: they read as zeros, and
// every byte from the page of the offset on is as the file holds it. Small reads live in the
// allocator's heap, large ones in mappings of their own: both are given back only within
// their own bytes, so the memory is freed as usual afterwards.
TEST(WholeFileReader, PagesBeforeAnOffsetGoBackAndTheRestStays)
{
    const qsizetype page = sysconf(_SC_PAGESIZE);
    QTemporaryDir folder;
    for (const qsizetype size : {qsizetype(40 * 1024), qsizetype(3 * 1024 * 1024 + 123)}) {
        SCOPED_TRACE(size);
        const QByteArray text = testsupport::letters(size);
        const QString path = folder.filePath(QStringLiteral("text.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), size);
        file.close();

        std::optional<QByteArray> bytes = platform::WholeFileReader::read(path, nullptr);
        ASSERT_TRUE(bytes);
        const qsizetype offset = size / 2 + 17;
        platform::WholeFileReader::releasePagesBefore(*bytes, offset);
        const auto start = reinterpret_cast<quintptr>(bytes->constData());
        const qsizetype firstWhole = qsizetype((start + page - 1) / page * page - start);
        const qsizetype kept = qsizetype((start + offset) / page * page - start);
        ASSERT_GT(kept, firstWhole);
        EXPECT_EQ(bytes->size(), size);
        EXPECT_EQ(bytes->first(firstWhole), text.first(firstWhole));
        EXPECT_EQ(bytes->sliced(firstWhole, kept - firstWhole), QByteArray(kept - firstWhole, '\0'));
        EXPECT_EQ(bytes->sliced(kept), text.sliced(kept));
        // Offsets before the first whole page or past the end give back what they can.
        platform::WholeFileReader::releasePagesBefore(*bytes, 1);
        platform::WholeFileReader::releasePagesBefore(*bytes, -5);
        EXPECT_EQ(bytes->sliced(kept), text.sliced(kept));
        platform::WholeFileReader::releasePagesBefore(*bytes, size * 2);
        EXPECT_EQ(bytes->size(), size);
    }
}
