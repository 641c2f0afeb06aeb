// The application's icon: the PNG sizes that are installed beside the SVG are renderings of
// that SVG, so an edit of the drawing that leaves them behind is caught here.
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

TEST(AppIcon, InstalledSizesAreRenderingsOfTheDrawing)
{
    const QDir icons(QStringLiteral(QUILL_RESOURCES_DIR "/icons"));
    QSvgRenderer drawing(icons.filePath(QStringLiteral("app.quillmere.Quillmere.svg")));
    ASSERT_TRUE(drawing.isValid());
    EXPECT_EQ(drawing.defaultSize(), QSize(256, 256));
    for (int side : {128, 256}) {
        const QImage installed(icons.filePath(QStringLiteral("%1x%1/app.quillmere.Quillmere.png").arg(side)));
        ASSERT_EQ(installed.size(), QSize(side, side));
        QImage rendered(side, side, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
        painter.end();
        EXPECT_LT(testsupport::meanChannelDifference(installed, rendered), 2.0) << side << " px";
        // Corners are transparent: the tile is rounded.
        EXPECT_EQ(qAlpha(installed.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(installed.pixel(side / 2, side / 2)), 255);
    }
}
