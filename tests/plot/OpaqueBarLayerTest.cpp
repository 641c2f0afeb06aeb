#include "plot/OpaqueBarLayer.h"

#include "ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <gtest/gtest.h>

namespace {

// Each bar drawn opaque into a transparent layer of its own, made for it, and composited at
// its colours' alpha: what the shared layer must give, pixel for pixel.
QImage barsOneLayerEach(QImage image, const QList<QRectF> &bars, double radius, const QColor &fill, const QPen &outline)
{
    const double ratio = image.devicePixelRatio();
    const QRect device(QPoint(), image.size());
    const double reach = (outline.style() == Qt::NoPen ? 0.0 : outline.widthF() / 2.0) + 1.0;
    QPainter painter(&image);
    for (const QRectF &bar : bars) {
        const QRect bounds =
            QTransform::fromScale(ratio, ratio).mapRect(bar.adjusted(-reach, -reach, reach, reach)).toAlignedRect() & device;
        if (bounds.isEmpty())
            continue;
        const auto layer = [&](const QPen &pen, const QBrush &brush, double alpha) {
            QImage own(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            QPainter layerPainter(&own);
            layerPainter.setRenderHint(QPainter::Antialiasing, true);
            layerPainter.setTransform(QTransform::fromScale(ratio, ratio) *
                                      QTransform::fromTranslate(-bounds.left(), -bounds.top()));
            layerPainter.setPen(pen);
            layerPainter.setBrush(brush);
            layerPainter.drawRoundedRect(bar, radius, radius);
            layerPainter.end();
            painter.save();
            painter.setOpacity(alpha);
            painter.drawImage(QRectF(QPointF(bounds.topLeft()) / ratio, QSizeF(bounds.size()) / ratio), own);
            painter.restore();
        };
        if (fill.alpha() > 0)
            layer(Qt::NoPen, QColor(fill.rgb()), fill.alphaF());
        if (outline.style() != Qt::NoPen && outline.color().alpha() > 0) {
            QPen opaque = outline;
            opaque.setColor(QColor(outline.color().rgb()));
            layer(opaque, Qt::NoBrush, outline.color().alphaF());
        }
    }
    return image;
}

struct RoundedCase {
    const char *name;
    double ratio;
    double radius;
    double outlineWidth; // 0: no outline
    QColor fill;
    QList<QRectF> bars;
};

// Over a background of varied pixels, so that a pixel composited twice, or one the layer
// left uncleared, shows.
QImage background(double ratio)
{
    QImage image(int(240 * ratio), int(160 * ratio), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(OpaqueBarLayerTest, RoundedBarsSharingOneLayerShowAsIfEachHadItsOwn)
{
    const QColor blue(90, 206, 252, 153), line(71, 168, 252, 128);
    const QList<QRectF> chart{{10.3, 20.6, 40.0, 130.0}, {60.0, 40.0, 40.0, 110.0}, {110.5, 149.0, 40.0, 0.4},
                              {160.25, 5.5, 41.5, 144.75}};
    const RoundedCase cases[] = {
        {"the annual chart's bars", 1.0, 2.0, 2.0, blue, chart},
        {"at twice the pixels", 2.0, 2.0, 2.0, blue, chart},
        {"a wide outline and a large rounding", 1.0, 9.0, 5.5, blue, chart},
        {"no outline", 1.0, 2.0, 0.0, blue, chart},
        {"an outline without a fill", 1.0, 2.0, 1.5, Qt::transparent, chart},
        {"square corners", 1.0, 0.0, 1.0, blue, chart},
        {"bars too small for an inside", 1.0, 2.0, 2.0, blue, {{20.0, 100.0, 3.0, 4.0}, {40.4, 50.2, 6.0, 60.0}}},
        {"bars past the device's edges", 1.0, 2.0, 2.0, blue, {{-15.0, 30.0, 40.0, 80.0}, {220.0, 100.0, 40.0, 90.0}}},
        {"a bar taller than the last one", 1.0, 2.0, 2.0, blue, {{10.0, 10.0, 20.0, 20.0}, {40.0, 5.0, 60.0, 150.0},
                                                              {120.0, 60.0, 20.0, 30.0}}},
    };
    for (const RoundedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QPen outline = c.outlineWidth > 0 ? QPen(line, c.outlineWidth) : QPen(Qt::NoPen);
        QImage drawn = background(c.ratio);
        {
            QPainter painter(&drawn);
            ASSERT_TRUE(OpaqueBarLayer::drawRounded(painter, c.bars, c.radius, c.fill, outline));
        }
        const QImage expected = barsOneLayerEach(background(c.ratio), c.bars, c.radius, c.fill, outline);
        EXPECT_EQ(imageDifference(drawn, expected), "");
        // After other bars, whose pixels the layer's memory still holds, only the bars now
        // drawn show.
        QImage again = background(c.ratio);
        {
            QImage scratch = background(c.ratio);
            QPainter other(&scratch);
            OpaqueBarLayer::drawRounded(other, {{0.0, 0.0, 240.0, 160.0}}, 1.0, QColor(255, 0, 0, 200),
                                        QPen(QColor(0, 255, 0, 100), 3.0));
        }
        {
            QPainter painter(&again);
            ASSERT_TRUE(OpaqueBarLayer::drawRounded(painter, c.bars, c.radius, c.fill, outline));
        }
        EXPECT_EQ(imageDifference(again, expected), "");
    }
}

} // namespace
