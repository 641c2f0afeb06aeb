#include "plot/OpaqueBarLayer.h"

#include "TestImages.h"
#include "plot/PlotPainting.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>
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
    return variedPixels(240, 160, ratio);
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
        // Tall bars have only their corners' rows drawn and the rows between copied: at every
        // scale, at fractions of a pixel, with wide outlines and large roundings, and past
        // the device's top and bottom.
        {"at one and a half times the pixels", 1.5, 2.0, 2.0, blue, chart},
        {"at three times the pixels", 3.0, 2.0, 2.0, blue, chart},
        {"at one and a quarter, a wide outline and a large rounding", 1.25, 9.0, 5.5, blue, chart},
        {"an outline without a fill at one and a half", 1.5, 2.0, 1.5, Qt::transparent, chart},
        {"tall bars past the top and the bottom", 2.0, 3.0, 2.0, blue,
         {{5.3, -40.7, 30.0, 120.0}, {50.6, 90.35, 25.0, 100.0}, {90.0, -20.0, 40.0, 200.0}, {150.2, 0.1, 20.3, 159.8}}},
        {"bars just taller than their corners", 1.0, 4.0, 2.0, blue,
         {{10.0, 10.0, 20.0, 18.0}, {40.5, 10.5, 20.0, 19.0}, {70.25, 10.75, 20.0, 21.0}, {100.0, 10.0, 20.0, 24.6}}},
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

// A tile of one period of device pixels, translucent, with a pixel of its own at each place,
// so that a tile laid from another origin shows.
QImage deviceTile()
{
    QImage tile(16, 12, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qPremultiply(qRgba(15 * x, 20 * y, (x + y) % 2 ? 250 : 30, (x + 3 * y) % 5 == 0 ? 240 : 100)));
    return tile;
}

// Paints bars filled with a tile, through the layer or with the engine's tile brush.
class TiledBars : public QWidget {
public:
    TiledBars(const QList<QRectF> &bars, double radius, const QPointF &moved, double opacity, bool throughLayer)
        : m_bars(bars), m_radius(radius), m_moved(moved), m_opacity(opacity), m_throughLayer(throughLayer)
    {
    }
    void draw(QPainter &painter) const
    {
        painter.translate(m_moved);
        painter.setOpacity(m_opacity);
        if (m_throughLayer) {
            EXPECT_TRUE(OpaqueBarLayer::drawRoundedTiled(painter, m_bars, m_radius, deviceTile()));
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PlotPainting::deviceTileBrush(deviceTile(), painter));
        for (const QRectF &bar : m_bars)
            painter.drawRoundedRect(bar, m_radius, m_radius);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        draw(painter);
    }

private:
    QList<QRectF> m_bars;
    double m_radius;
    QPointF m_moved;
    double m_opacity;
    bool m_throughLayer;
};

TEST(OpaqueBarLayerTest, TiledBarsShowAsTheTileBrushFillsThem)
{
    const QList<QRectF> chart{{10.3, 20.6, 40.0, 130.0}, {60.0, 40.0, 40.0, 110.0}, {110.5, 149.0, 40.0, 0.4},
                              {160.25, 5.5, 41.5, 144.75}};
    struct Case {
        const char *name;
        QList<QRectF> bars;
        double radius;
        QPointF moved;
        double opacity;
        // Where the widget lies in a window drawn whole (the painter then moves by it too).
        std::optional<QPoint> inWindow;
    };
    const Case cases[] = {
        {"the annual chart's projection", chart, 2.0, {}, 1.0, {}},
        {"moved by whole points", chart, 2.0, {17.0, 9.0}, 1.0, {}},
        {"moved by fractions", chart, 2.0, {12.5, 7.25}, 1.0, {}},
        {"a large rounding and square corners", {{20.0, 20.0, 60.0, 100.0}, {100.0, 30.0, 50.0, 90.0}}, 12.0, {}, 1.0, {}},
        {"square corners", chart, 0.0, {}, 1.0, {}},
        {"bars too small to have an inside", {{20.0, 100.0, 3.0, 4.0}, {40.4, 50.2, 1.5, 60.0}}, 2.0, {}, 1.0, {}},
        {"bars past the device's edges", {{-15.0, 30.0, 40.0, 80.0}, {220.0, 100.0, 40.0, 90.0}}, 2.0, {-3.0, 2.0}, 1.0, {}},
        {"in a window, where the tile is laid from the window's origin", chart, 2.0, {1.5, 0.0}, 1.0, QPoint(23, 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = [&](bool throughLayer) {
            TiledBars bars(c.bars, c.radius, c.moved, c.opacity, throughLayer);
            if (c.inWindow) {
                // The window's own render: the painter of the widget is moved within the
                // window's image, and the tile is laid from the image's origin.
                QWidget window;
                window.resize(300, 200);
                window.setAutoFillBackground(false);
                bars.setParent(&window);
                bars.setGeometry(QRect(*c.inWindow, QSize(240, 160)));
                QImage image = background(1.0).copy().scaled(300, 200);
                window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                bars.setParent(nullptr);
                return image;
            }
            QImage image = background(1.0);
            QPainter painter(&image);
            bars.draw(painter);
            return image;
        };
        EXPECT_EQ(imageDifference(drawn(true), drawn(false)), "");
    }
    // At the opacity of a fade, the coverage and the opacity are weighed one after the other
    // rather than at once: a step of rounding apart at most.
    TiledBars layered(chart, 2.0, {}, 0.6, true), brushed(chart, 2.0, {}, 0.6, false);
    QImage a = background(1.0), b = background(1.0);
    {
        QPainter painter(&a);
        layered.draw(painter);
    }
    {
        QPainter painter(&b);
        brushed.draw(painter);
    }
    EXPECT_LE(largestChannelDifference(a, b), 2);
}

// On a screen of more pixels a point the tile is laid in device pixels as well: the bars show
// the hatching as the engine's own brush of the tile fills them, at every scale whose period
// is whole pixels, however the painter is moved.
TEST(OpaqueBarLayerTest, TiledBarsAtAScreensScaleShowAsTheTilesOwnBrushFillsThem)
{
    const QList<QRectF> chart{{10.3, 20.6, 40.0, 130.0}, {60.0, 40.0, 40.0, 110.0}, {110.5, 149.0, 40.0, 0.4},
                              {160.25, 5.5, 41.5, 144.75}, {-15.0, 30.0, 40.0, 80.0}};
    for (const double ratio : {1.0, 1.5, 2.0, 3.0})
        for (const QPointF moved : {QPointF(), QPointF(17.0, 9.0), QPointF(12.5, 7.25), QPointF(-3.0, 2.0)}) {
            SCOPED_TRACE(QStringLiteral("at %1, moved by %2,%3").arg(ratio).arg(moved.x()).arg(moved.y()).toStdString());
            const Fill hatched = Fill::fromImage(hatchingTile());
            QImage laid = background(ratio), brushed = background(ratio);
            {
                QPainter painter(&laid);
                painter.translate(moved);
                const std::optional<QImage> tile = PlotPainting::deviceTile(hatched, painter);
                ASSERT_TRUE(tile);
                EXPECT_EQ(tile->size(), (QSizeF(16.0, 16.0) * ratio).toSize());
                ASSERT_TRUE(OpaqueBarLayer::drawRoundedTiled(painter, chart, 2.0, *tile));
            }
            {
                QPainter painter(&brushed);
                painter.translate(moved);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(Qt::NoPen);
                painter.setBrush(PlotPainting::brush(hatched, {}));
                for (const QRectF &bar : chart)
                    painter.drawRoundedRect(bar, 2.0, 2.0);
            }
            EXPECT_EQ(imageDifference(laid, brushed), "");
            // The device tile's own brush lays the same pixels.
            QImage again = background(ratio);
            {
                QPainter painter(&again);
                painter.translate(moved);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(Qt::NoPen);
                painter.setBrush(PlotPainting::brush(hatched, {}, painter));
                for (const QRectF &bar : chart)
                    painter.drawRoundedRect(bar, 2.0, 2.0);
            }
            EXPECT_EQ(imageDifference(again, brushed), "");
        }
    // A widget rendered with its window into an image of more pixels than its own, moved
    // within it.
    class HatchedBars : public QWidget {
    public:
        HatchedBars(const QList<QRectF> &bars, bool throughLayer) : m_bars(bars), m_throughLayer(throughLayer) {}

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            const Fill hatched = Fill::fromImage(hatchingTile());
            // As the bar plot lays them: through the layer where it takes the painter, else
            // with the device tile's brush.
            const std::optional<QImage> tile = PlotPainting::deviceTile(hatched, painter);
            ASSERT_TRUE(tile);
            if (m_throughLayer && OpaqueBarLayer::drawRoundedTiled(painter, m_bars, 2.0, *tile))
                return;
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_throughLayer ? PlotPainting::deviceTileBrush(*tile, painter) : PlotPainting::brush(hatched, {}));
            for (const QRectF &bar : m_bars)
                painter.drawRoundedRect(bar, 2.0, 2.0);
        }

    private:
        QList<QRectF> m_bars;
        bool m_throughLayer;
    };
    for (const double ratio : {1.5, 2.0})
        for (const QPoint inWindow : {QPoint(23, 11), QPoint(24, 10), QPoint(7, 33)}) {
            SCOPED_TRACE(QStringLiteral("at %1, in a window at %2,%3").arg(ratio).arg(inWindow.x()).arg(inWindow.y()).toStdString());
            const auto drawn = [&](bool throughLayer) {
                QWidget window;
                window.resize(300, 200);
                window.setAutoFillBackground(false);
                HatchedBars bars(chart, throughLayer);
                bars.setParent(&window);
                bars.setGeometry(QRect(inWindow, QSize(240, 160)));
                QImage image = variedPixels(300, 200, ratio);
                window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                bars.setParent(nullptr);
                return image;
            };
            EXPECT_EQ(imageDifference(drawn(true), drawn(false)), "");
        }
    // A period of a fraction of a device pixel is not laid so: the engine samples the tile.
    QImage image = background(1.1);
    QPainter painter(&image);
    EXPECT_FALSE(PlotPainting::deviceTile(Fill::fromImage(hatchingTile()), painter));
}

} // namespace
