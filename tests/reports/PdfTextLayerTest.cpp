#include "ReportsFixture.h"

#include "reports/PdfTextLayer.h"
#include "reports/PrintFonts.h"

#include <QPainter>
#include <QPdfWriter>

namespace {
QString pdfPlainText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

// Emoji beyond the Basic Multilingual Plane reach the PDF's text layer only through the
// amendment; one that cannot be matched to the file's fonts leaves the file untouched.
TEST(PdfTextLayerTest, AmendingGivesEmojiTheirTextAndNeverAGuess)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("emoji.pdf"));
    const QString line = QStringLiteral("Rainy day ") + QString::fromUcs4(U"\U0001F302") + QStringLiteral(" fund ")
        + QString::fromUcs4(U"\U0001F4B0");
    PdfTextLayer layer;
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter(&writer);
        layer.drawText(painter, QRectF(20, 20, 400, 20), Qt::AlignLeft, line,
                       PrintFonts::font(QStringLiteral("Helvetica Neue"), 12));
    }
    ASSERT_TRUE(layer.needsAmending());
    EXPECT_FALSE(pdfPlainText(path).contains(QString::fromUcs4(U"\U0001F302")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    file.close();
    // Counts that do not match the file's fonts: nothing is changed.
    QString error;
    EXPECT_EQ(PdfTextLayer::amended(printed, {{QStringLiteral("Symbola"), {{1, QStringLiteral("x")}}}},
                                    {{QStringLiteral("Symbola"), 99}}, &error),
              printed);
    EXPECT_TRUE(error.isEmpty());
    // Not a PDF: refused with a reason.
    EXPECT_EQ(PdfTextLayer::amended("not a pdf", {}, {}, &error), QByteArray("not a pdf"));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_EQ(layer.amend(path), QString());
    const QString text = pdfPlainText(path);
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
    // The printed bytes stay as they were; the update only follows them.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(printed));
}
