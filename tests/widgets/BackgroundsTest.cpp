/*
 * Paints the noise grain, the plain and gradient noise views and the titled box into images and
 * checks the pixels that come out. A helper renders a widget onto a transparent picture at a
 * chosen pixel ratio, so no screen is needed; the redraw test alone opens a window, because it
 * counts paint events. The noise tests first pin the shared tile, then hold the faster drawing
 * over opaque pixels against the ordinary blend. The box tests count pixels close to a colour,
 * since text and curves are smoothed at their edges.
 */
#include "widgets/NoiseLinearGradientView.h"
#include "widgets/NoiseRadialGradientView.h"
#include "widgets/NoiseTexture.h"
#include "widgets/NoiseView.h"
#include "widgets/RoundedBox.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The image has ratio times the widget's size in pixels and is told so, which lets the widget
// paint in its own units. Pixels left unpainted stay fully transparent, as the corner checks rely
// on. Leaving out the window background flag keeps the palette's fill from hiding that.
QImage render(QWidget &widget, qreal ratio = 1.0)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(NoiseTexture, TileIsMadeOnceAndIsTheSameEveryRun)
{
    const QImage &tile = NoiseTexture::tile();
    EXPECT_EQ(&tile, &NoiseTexture::tile()) << "one tile per process";
    EXPECT_EQ(tile.size(), QSize(128, 128));
    EXPECT_EQ(tile.format(), QImage::Format_Grayscale8);
    // A row length equal to the width means no padding between rows, so the tile can be read below
    // as one run of 128 × 128 bytes.
    EXPECT_EQ(tile.bytesPerLine(), 128);
    const uchar *bytes = tile.constBits();
    const std::vector<int> first(bytes, bytes + 8);
    EXPECT_EQ(first, (std::vector<int>{158, 138, 226, 54, 23, 11, 217, 33}));
    // The whole tile, pinned: a change to the generator shows here.
    const QByteArray all(reinterpret_cast<const char *>(bytes), 128 * 128);
    EXPECT_EQ(QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex(),
              QByteArray("3a160457b814848ef12af6c17ec6b17341e2dba8"));
    int distinct[256] = {};
    // The byte is cast before it is used as an index because char may be signed, and a grey above
    // 127 would then index before the array. Adding up the marks gives the number of different
    // greys.
    for (char b : all)
        distinct[uchar(b)] = 1;
    EXPECT_GT(std::accumulate(std::begin(distinct), std::end(distinct), 0), 250) << "a real grain";
}

// An opaque picture with dark, light and saturated parts, at `ratio`.
QImage opaqueBeneath(const QSize &size, qreal ratio)
{
    // The image is not cleared, since the fill covers it whole and the gradient's stops are
    // opaque: alpha ends at 255 everywhere. At ratio 1.5 a size of 150 × 110 gives 225 × 165
    // pixels.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    QLinearGradient across(0, 0, size.width(), size.height());
    across.setColorAt(0, Qt::black);
    across.setColorAt(0.3, QColor(220, 30, 60));
    across.setColorAt(0.6, QColor(40, 180, 250));
    across.setColorAt(1, Qt::white);
    painter.fillRect(QRect(QPoint(), size), across);
    return image;
}

TEST(NoiseTexture, OverOpaquePixelsTheOwnTileGivesWhatTheBlendGives)
{
    const QSize size(150, 110);
    // The loops make 2 × 6 × 2 × 3 × 2 = 144 cases; the trace names the one that fails.
    for (int mode : {int(NoiseTexture::Screen), int(NoiseTexture::Multiply)})
        for (double opacity : {0.0, 0.03, 0.1, 0.3, 0.75, 1.0})
            for (qreal painterOpacity : {1.0, 0.4})
                for (qreal ratio : {1.0, 1.5, 2.0})
                    for (auto painterMode : {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Source}) {
                        SCOPED_TRACE(testing::Message() << "mode " << mode << " opacity " << opacity << " painter "
                                                        << painterOpacity << " ratio " << ratio << " painter's mode "
                                                        << painterMode);
                        const QImage beneath = opaqueBeneath(size, ratio);
                        QImage blended = beneath, tiled = beneath;
                        // Both copies start from the same picture and get the same call except for
                        // its last argument, so a difference can come only from the way of
                        // drawing.
                        for (auto [image, how] : {std::pair{&blended, NoiseTexture::Beneath::Anything},
                                                  std::pair{&tiled, NoiseTexture::Beneath::Opaque}}) {
                            QPainter painter(image);
                            painter.setOpacity(painterOpacity);
                            painter.setCompositionMode(painterMode);
                            // The area starts at (5, 7) to leave a strip untouched for the check
                            // outside it. Its width of 130 is more than the tile's 128, so the
                            // tile has to repeat even at ratio 1.
                            NoiseTexture::drawNoise(painter, QRectF(QPointF(5, 7), QSizeF(130, 95)), opacity, mode, how);
                        }
                        EXPECT_LE(largestChannelDifference(blended, tiled), 2)
                            << "the engine's own rounding of eight-bit channels";
                        // Painter opacity and noise opacity multiply. 0.3 at 0.4 gives 0.12 and
                        // must show; 0.1 at 0.4 gives 0.04, too faint to demand a difference of
                        // more than 10.
                        if (opacity * painterOpacity >= 0.1)
                            EXPECT_GT(largestChannelDifference(beneath, tiled), 10) << "the grain shows";
                        EXPECT_EQ(tiled.pixel(2, 2), beneath.pixel(2, 2)) << "nothing outside the area";
                    }
    // The other modes have no such tile, and draw as the blend draws anywhere.
    EXPECT_TRUE(NoiseTexture::overOpaqueTile(NoiseTexture::Overlay, 0.3).isNull());
    EXPECT_TRUE(NoiseTexture::overOpaqueTile(NoiseTexture::PlusLighter, 0.3).isNull());
    // A negative opacity has no tile either and gives a null image.
    EXPECT_TRUE(NoiseTexture::overOpaqueTile(NoiseTexture::Screen, -1).isNull());
    // Equal cache keys mean that both calls answer the same image data, so the second did not
    // build a tile of its own.
    EXPECT_EQ(NoiseTexture::overOpaqueTile(NoiseTexture::Multiply, 0.3).cacheKey(),
              NoiseTexture::overOpaqueTile(NoiseTexture::Multiply, 0.3).cacheKey())
        << "made once for a mode and opacity";
    // A painter whose opacity runs through a fade asks for a tile a frame; they stay a handful.
    for (int frame = 0; frame <= 200; ++frame)
        EXPECT_FALSE(NoiseTexture::overOpaqueTile(NoiseTexture::Screen, frame / 200.0).isNull());
}

TEST(NoiseView, ATranslucentFillIsGrainedAsTheBlendGrainsIt)
{
    // Over a translucent fill the tile's road would give other pixels: the view keeps the blend.
    for (int mode : {int(NoiseTexture::Screen), int(NoiseTexture::Multiply)})
        for (QColor fill : {QColor(40, 120, 200, 255), QColor(40, 120, 200, 90)}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << fill.alpha());
            NoiseLinearGradientView view;
            view.resize(90, 60);
            // Both ends of the gradient get the same colour, so the view paints a flat fill that
            // can be matched by a plain fillRect.
            view.setBackgroundColor(fill);
            view.setAlternateBackgroundColor(fill);
            view.setNoiseBlendMode(mode);
            view.setNoiseOpacity(0.5);
            QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&expected);
                painter.fillRect(view.rect(), fill);
                NoiseTexture::drawNoise(painter, QRectF(view.rect()), 0.5, mode, NoiseTexture::Beneath::Anything);
            }
            // Over the opaque fill the view may take the tile's way, which can round differently
            // by one. Over alpha 90 it has to blend as the expected picture does, with no
            // difference at all.
            EXPECT_LE(largestChannelDifference(render(view), expected), fill.alpha() == 255 ? 1 : 0);
        }
}

TEST(NoiseView, DefaultIsGreyWithScreenNoiseAndOpacityZeroLeavesTheFill)
{
    NoiseView view;
    view.resize(64, 64);
    EXPECT_EQ(view.backgroundColor(), QColor(128, 128, 128));
    EXPECT_EQ(view.noiseOpacity(), 0.1);
    EXPECT_EQ(view.noiseBlendMode(), NoiseTexture::Screen);
    const QImage grained = render(view);
    EXPECT_NE(grained.pixelColor(3, 3), grained.pixelColor(4, 3)) << "the grain shows";
    // Screen blending cannot make a channel darker, so the grained pixel stays at or above the
    // fill's 128.
    EXPECT_GE(grained.pixelColor(3, 3).red(), 128) << "screen only lightens";

    view.setNoiseOpacity(0);
    const QImage flat = render(view);
    for (QPoint p : {QPoint(0, 0), QPoint(31, 17), QPoint(63, 63)})
        EXPECT_EQ(flat.pixelColor(p), QColor(128, 128, 128));
}

TEST(NoiseView, GrainIsOneDevicePixelOnADoubleDensityScreen)
{
    NoiseView view;
    // At ratio 2 the 32 units become 64 device pixels. Normal mode at full opacity over black
    // leaves the tile's own grey in the image, so device pixel x has to equal byte x of the first
    // row; grain scaled with the view would repeat each byte.
    view.resize(32, 32);
    view.setBackgroundColor(Qt::black);
    view.setNoiseOpacity(1.0);
    view.setNoiseBlendMode(NoiseTexture::Normal);
    const QImage image = render(view, 2.0);
    const QImage &tile = NoiseTexture::tile();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(qGray(image.pixel(x, 0)), tile.constScanLine(0)[x]) << "device pixel " << x;
}

TEST(NoiseView, SettingTheSameColourAsksForNoRedraw)
{
    // A view and a sibling in one window: the window paints every widget asked to redraw in
    // one pass, so once the sibling's asked-for paint has come, a redraw the view asked for
    // would have come with it.
    QWidget window;
    window.resize(80, 40);
    auto *view = new NoiseView(&window);
    view->setGeometry(0, 0, 40, 40);
    auto *sibling = new QWidget(&window);
    sibling->setGeometry(40, 0, 40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::PaintCounter counter, siblingCounter;
    // The counters go in after the window is exposed and count paints from then on.
    view->installEventFilter(&counter);
    sibling->installEventFilter(&siblingCounter);
    // Asks the sibling for a redraw and waits until its count has grown. This gives a definite end
    // to a pass, so a missing paint of the view can be checked without sleeping for a guessed
    // time.
    const auto passDone = [&] {
        const int before = siblingCounter.paints;
        sibling->update();
        return testsupport::waitUntil([&] { return siblingCounter.paints > before; }, 10000);
    };
    // Red differs from the default grey, so this has to cause a paint. The extra pass afterwards
    // shows that it caused just one.
    view->setBackgroundColor(Qt::red);
    ASSERT_TRUE(testsupport::waitUntil([&] { return counter.paints > 0; }, 10000));
    ASSERT_TRUE(passDone());
    EXPECT_EQ(counter.paints, 1);
    view->setBackgroundColor(Qt::red);
    // 0.1 is the noise opacity a view starts with, so this too sets a value already in place and
    // must ask for nothing.
    view->setNoiseOpacity(0.1);
    ASSERT_TRUE(passDone());
    EXPECT_EQ(counter.paints, 1);
}

TEST(NoiseLinearGradientView, DirectionsAndFallbacks)
{
    const QSizeF size(100, 40);
    // The line runs through the middle of the view: 0 goes left to right, 1 top to bottom, 2 right
    // to left and 3 bottom to top. The value 7, outside that range, falls back to 3.
    EXPECT_EQ(NoiseLinearGradientView::gradientLine(size, 0), QLineF(0, 20, 100, 20));
    EXPECT_EQ(NoiseLinearGradientView::gradientLine(size, 1), QLineF(50, 0, 50, 40));
    EXPECT_EQ(NoiseLinearGradientView::gradientLine(size, 2), QLineF(100, 20, 0, 20));
    EXPECT_EQ(NoiseLinearGradientView::gradientLine(size, 3), QLineF(50, 40, 50, 0));
    EXPECT_EQ(NoiseLinearGradientView::gradientLine(size, 7), NoiseLinearGradientView::gradientLine(size, 3));

    NoiseLinearGradientView view;
    view.resize(100, 40);
    view.setNoiseOpacity(0);
    EXPECT_EQ(view.gradientDirection(), 3u);
    view.setBackgroundColor(Qt::white);
    EXPECT_EQ(render(view).pixelColor(50, 39), QColor(Qt::white)) << "no alternate colour: flat";
    view.setAlternateBackgroundColor(Qt::black);
    const QImage image = render(view);
    // In direction 3 the line starts at y 40, where the alternate colour lies, and ends at y 0
    // with the background colour.
    EXPECT_LT(image.pixelColor(50, 39).lightness(), 10) << "bottom starts with the alternate colour";
    EXPECT_GT(image.pixelColor(50, 0).lightness(), 245);

    // Grey colours draw the same gradient as their RGB equivalents.
    view.setAlternateBackgroundColor(QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    const QImage rgb = render(view);
    QColor grey;
    grey.setRgbF(0.25f, 0.25f, 0.25f);
    // The same grey is given as HSV. The two pictures are compared whole, so converting the colour
    // must not shift a single pixel.
    view.setAlternateBackgroundColor(QColor(grey.toHsv()));
    EXPECT_EQ(render(view), rgb);
}

TEST(NoiseRadialGradientView, EndsAtHalfTheDiagonalAndTheCornersShowTheBackground)
{
    const QSizeF size(200, 100);
    EXPECT_EQ(NoiseRadialGradientView::gradientCentre(size), QPointF(100, 50));
    // The diagonal of 200 × 100 is about 223.6, and half of it is 111.8. The gradient thus ends
    // exactly in the corners.
    EXPECT_NEAR(NoiseRadialGradientView::gradientRadius(size), 111.8, 0.05);
    NoiseRadialGradientView view;
    view.resize(200, 100);
    view.setNoiseOpacity(0);
    view.setBackgroundColor(Qt::blue);
    view.setAlternateBackgroundColor(Qt::red);
    const QImage image = render(view);
    // The corner pixel's centre is about 111.1 from the middle, just short of the radius, so a
    // trace of red remains: roughly 1.5 of 255, with blue near 253.5.
    EXPECT_GE(image.pixelColor(0, 0).blue(), 253);
    EXPECT_LE(image.pixelColor(0, 0).red(), 2);
    EXPECT_GT(image.pixelColor(100, 50).red(), 250);
}

// ---- rounded box ----

int countNear(const QImage &image, const QRect &area, const QColor &colour)
{
    // A pixel counts when its three channel differences add up to less than 30, which lets
    // slightly smoothed pixels in. Both bounds of the rectangle are inclusive, so an area of 40 ×
    // 40 can give 1600.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue()) < 30 ? 1 : 0;
        }
    return count;
}

TEST(RoundedBox, TitleIsDrawnOnATabInsideTheFrame)
{
    RoundedBox box(QStringLiteral("Goal"));
    box.resize(240, 120);
    box.setBorderColor(QColor(30, 90, 160));
    const QImage image = render(box);
    const QRectF tab = box.titlePathRect();
    EXPECT_TRUE(QRectF(box.rect()).contains(tab));
    EXPECT_LT(tab.width(), 120) << "a tab, not a full bar";
    EXPECT_NEAR(tab.top(), 1, 1) << "along the top edge";
    const QRect title = box.titleRect().toRect();
    EXPECT_TRUE(tab.contains(box.titleRect()));
    // The title's strokes are thin and smoothed, so few pixels are close to pure white; a low
    // count is enough to prove that there is text.
    EXPECT_GT(countNear(image, title, Qt::white), 5) << "title text in white";
    EXPECT_GT(countNear(image, title, QColor(30, 90, 160)), 20) << "on the border colour";
    // This square lies clear of the tab and the frame, so all of its 1600 pixels have to be the
    // fill.
    EXPECT_EQ(countNear(image, QRect(150, 60, 40, 40), QColor::fromRgbF(0.9f, 0.9f, 0.9f)), 1600)
        << "flat fill inside";
}

TEST(RoundedBox, NarrowBoxGetsAFullTitleBar)
{
    RoundedBox box(QStringLiteral("A rather long title"));
    box.resize(90, 60);
    // The picture is thrown away; the box is painted so that the tab's rectangle is read after a
    // paint. At this width the title does not fit a tab, and the bar takes the box's 90 less about
    // one for the border.
    render(box);
    EXPECT_NEAR(box.titlePathRect().width(), 89, 1.5);
}

TEST(RoundedBox, NoBorderPutsTheTitleFourPointsIn)
{
    RoundedBox box(QStringLiteral("Age"));
    box.setBorderWidth(0);
    box.resize(200, 80);
    EXPECT_EQ(box.titleRect().x(), 4);
    EXPECT_EQ(box.titleRect().y(), 0);
}

TEST(RoundedBox, SelectionRecoloursBorderAndTabButNotTheTitle)
{
    RoundedBox box(QStringLiteral("Goal"));
    box.resize(240, 120);
    box.setBorderColor(QColor(30, 90, 160));
    box.setSelected(true);
    // The highlight is taken from the active group, so the selected box is expected in the active
    // colour although it is in no active window.
    const QColor highlight = box.palette().color(QPalette::Active, QPalette::Highlight);
    const QImage image = render(box);
    EXPECT_GT(countNear(image, box.titleRect().toRect(), highlight), 20);
    EXPECT_GT(countNear(image, box.titleRect().toRect(), Qt::white), 5);
    // No pixel of the set border colour may remain under the title. The count can tell the two
    // colours apart when their channels differ by 30 or more in total.
    EXPECT_EQ(countNear(image, box.titleRect().toRect(), QColor(30, 90, 160)), 0);
}

TEST(RoundedBox, GradientRunsFromBottomToTopAndNoiseGrainsTheCorners)
{
    RoundedBox box;
    box.resize(100, 100);
    // Without a title and a border the gradient reaches the outermost rows, so rows 1 and 98 show
    // its two ends: the start colour at the bottom, the end colour at the top.
    box.setDrawsTitle(false);
    box.setBorderWidth(0);
    box.setGradientStartColor(Qt::black);
    box.setGradientEndColor(Qt::white);
    box.setDrawsGradientBackground(true);
    const QImage image = render(box);
    EXPECT_LT(image.pixelColor(50, 98).lightness(), 10);
    EXPECT_GT(image.pixelColor(50, 1).lightness(), 245);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
    box.setNoiseOpacity(0.5);
    // The same pixel was transparent before the noise was turned on, so the alpha found here comes
    // from the grain alone.
    EXPECT_GT(render(box).pixelColor(0, 0).alpha(), 0) << "noise is not clipped to the outline";
}

} // namespace
