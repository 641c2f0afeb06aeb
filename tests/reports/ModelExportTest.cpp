/*
 * Writes an archive to JSON on disk, reads the bytes back through the importer, and checks that
 * the stored export path is suggested for the next export.
 */
#include "ReportsFixture.h"

#include "model/ImportModel.h"
#include "reports/ModelExport.h"

using ModelExportTest = ReportsFixture;

TEST_F(ModelExportTest, WritesCompactJsonThatReadsBackAndSuggestsTheLastBackup)
{
    EXPECT_FALSE(ModelExport::getSuggestedPath(*m_preferences).has_value());
    m_preferences->setValue("exportPath", "not a url at all");
    EXPECT_FALSE(ModelExport::getSuggestedPath(*m_preferences).has_value());

    ModelExport exporter;
    exporter.archive = querytest::emptyArchive();
    exporter.archive->tags().append(querytest::tag("t", "Savings"));
    const QString path = m_folder.filePath("export.json");
    ASSERT_EQ(exporter.flushToDisk(path), "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // JSON escapes a newline inside a string, so a raw one could come from indentation alone.
    EXPECT_FALSE(bytes.contains('\n'));
    const ImportModel::Result read = ImportModel::readBytes(bytes, nullptr);
    ASSERT_NE(read.model, nullptr);
    EXPECT_EQ(read.model->tags().size(), 1);
    EXPECT_EQ(read.model->version(), QLX_Model::applicationVersion());
    // By now export.json is a regular file, so nothing can be created below it; the failure comes
    // back as a non-empty text, where success gave "".
    EXPECT_FALSE(exporter.flushToDisk(m_folder.filePath("export.json/below")).isEmpty());

    m_preferences->setValue("exportPath", QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(ModelExport::getSuggestedPath(*m_preferences), QUrl::fromLocalFile(path));
}
