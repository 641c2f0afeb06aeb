/*
 * Pins down small helpers that do not depend on one another: colours read from and written as hex,
 * an arrow outline, timers that run a block, links as HTML and a rounded rectangle. The colour and
 * arrow tests run tables of inputs through a helper and compare exact results, so rounding and
 * point order are part of what is fixed. The timer test is the one that needs events to be
 * processed, because its blocks run when a timer fires. No state passes from one test to the next.
 */
#include "widgets/ArrowPath.h"
#include "widgets/BlockTimer.h"
#include "widgets/ColorHex.h"
#include "widgets/Hyperlink.h"
#include "widgets/RoundedRectPath.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <cmath>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(ColorHex, ReadsSixAndEightDigitsWithOrWithoutPrefix)
{
    // In eight digits the last pair is alpha, unlike QColor's own #AARRGGBB names: FF392F20 is red
    // 255, green 57, blue 47, alpha 32. Text without usable digits gives zero throughout, and text
    // after the digits is ignored.
    const struct { const char *text; int r, g, b, a; } cases[] = {
        {"FF392F20", 255, 57, 47, 32},
        {"#FF392F20", 255, 57, 47, 32},
        {"0x4CBF4D20", 76, 191, 77, 32},
        {"#FEFEFEff", 254, 254, 254, 255},
        {"e0c3c3df", 224, 195, 195, 223},
        {"FF0000", 255, 0, 0, 255},        // six digits: opaque red
        {"#00ff00", 0, 255, 0, 255},
        {"  #", 0, 0, 0, 0},
        {"#", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"zzzz", 0, 0, 0, 0},
        {"#12", 0, 0, 0, 0x12},            // neither length: the number's low byte is alpha
        {"FFFFFFFFFF", 255, 255, 255, 255}, // too many digits saturate
        {"#80402010 trailing", 128, 64, 32, 16},
    };
    for (const auto &c : cases) {
        const QColor color = ColorHex::colorFromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(color.red(), c.r) << c.text;
        EXPECT_EQ(color.green(), c.g) << c.text;
        EXPECT_EQ(color.blue(), c.b) << c.text;
        EXPECT_EQ(color.alpha(), c.a) << c.text;
    }
    // A null string, as opposed to the empty one in the table, must also give a fully transparent
    // colour.
    EXPECT_EQ(ColorHex::colorFromHex(QString()).alpha(), 0);
}

TEST(ColorHex, WritesSixLowerCaseDigits)
{
    // Alpha is dropped, as the third row shows, and a colour held as HSV is written by its red,
    // green and blue.
    const struct { QColor color; const char *hex; } cases[] = {
        {Qt::white, "#ffffff"},
        {QColor(127, 128, 254), "#7f80fe"}, // truncated, not rounded up
        {QColor(0x12, 0xab, 0x0c, 0x40), "#12ab0c"},
        {QColor(QColor(255, 0, 0).toHsv()), "#ff0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorHex::hexadecimalValue(c.color).toStdString(), c.hex);
    // An invalid colour gives a null string and not the digits of black.
    EXPECT_TRUE(ColorHex::hexadecimalValue(QColor()).isNull());
    EXPECT_EQ(ColorHex::colorFromHex(ColorHex::hexadecimalValue(QColor(9, 99, 199))), QColor(9, 99, 199));
}

// The factor lies just under 256 so that 1.0 still fits in a byte: it gives 255.99998, cut to 255.
// Likewise 0.5 gives 127.99999, cut to 127 or 7f, and 0.1 gives 25.6, cut to 25 or 19.
TEST(ColorHex, WritesComponentsAsGivenNotAsQColorStoresThem)
{
    // Components given directly: times 255.99998474121094, truncated toward zero.
    const struct { double r, g, b; const char *hex; } given[] = {
        {0.5, 0.5, 0.5, "#7f7f7f"},
        {1.0, 0.0, 0.25, "#ff003f"},
        {0.75, 0.1, 0.999, "#bf19ff"},
        {127.0 / 255, 128.0 / 255, 254.0 / 255, "#7f80fe"},
        {-0.2, 1.7, std::nan(""), "#00ff00"}, // out of range and NaN clamp instead of overflowing
    };
    for (const auto &c : given)
        EXPECT_EQ(ColorHex::hexadecimalValue(c.r, c.g, c.b).toStdString(), c.hex) << c.r << ' ' << c.g << ' ' << c.b;

    // Through QColor, which keeps 0.5 as 32768/65535: still "7f", not "80".
    EXPECT_EQ(ColorHex::hexadecimalValue(QColor::fromRgbF(0.5f, 0.5f, 0.5f)).toStdString(), "#7f7f7f");
    // Every 8-bit component and every multiple of 1/256 reads back as the component given.
    for (int k = 0; k <= 255; ++k) {
        // k / 255 times the factor is k plus a fraction below one, so cutting it off returns k:
        // 128 gives 128.5 and then 128.
        const QColor byte(k, k, k);
        EXPECT_EQ(ColorHex::hexadecimalValue(byte), ColorHex::hexadecimalValue(k / 255.0, k / 255.0, k / 255.0)) << k;
    }
    for (int m = 0; m <= 256; ++m) {
        // These values end just below a whole number, where the 16 bits of QColor can tip them
        // over. For m = 64 the direct result is 63.99998, or 3f, but the stored 16384/65535 would
        // give 64.001, or 40, if taken as it is.
        const float c = float(m) / 256.0f;
        EXPECT_EQ(ColorHex::hexadecimalValue(QColor::fromRgbF(c, c, c)), ColorHex::hexadecimalValue(c, c, c)) << m;
    }
}

// Rounds to six decimals so that points turned into the arrow's direction can be compared exactly:
// 5.9999999999 becomes 6. The list starts with the second outline point and ends with the first.
std::vector<QPointF> outline(const QPainterPath &path)
{
    std::vector<QPointF> points;
    // The move to the first point and the line back to it coincide; the path keeps the move.
    for (int i = 1; i < path.elementCount(); ++i)
        points.emplace_back(std::round(path.elementAt(i).x * 1e6) / 1e6, std::round(path.elementAt(i).y * 1e6) / 1e6);
    return points;
}

TEST(ArrowPath, SevenPointsAlongTheLineFromTheStart)
{
    const std::vector<QPointF> axis = {{0, 1}, {6, 1}, {6, 3}, {10, 0}, {6, -3}, {6, -1}, {0, -1}};
    // Length 10, shaft width 2, head width 6 and head length 4: the shaft lies at y = ±1, the head
    // at ±3, and they meet at x = 10 - 4 = 6.
    const auto points = ArrowPath::axisAlignedArrowPoints(10, 2, 6, 4);
    EXPECT_EQ(std::vector<QPointF>(points.begin(), points.end()), axis);

    struct Case { QPointF from, to; std::vector<QPointF> expected; };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {{6, 1}, {6, 3}, {10, 0}, {6, -3}, {6, -1}, {0, -1}, {0, 1}}},
        // Straight up: x and y swap roles, the head at (0, 10).
        {{0, 0}, {0, 10}, {{-1, 6}, {-3, 6}, {0, 10}, {3, 6}, {1, 6}, {1, 0}, {-1, 0}}},
        // Moved: the origin goes to the start point.
        {{5, 5}, {15, 5}, {{11, 6}, {11, 8}, {15, 5}, {11, 2}, {11, 4}, {5, 4}, {5, 6}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outline(ArrowPath::bezierPathWithArrow(c.from, c.to, 2, 6, 4)), c.expected);

    const QRectF bar = ArrowPath::bezierPathWithArrow({0, 0}, {10, 0}, 9, 0, 0).boundingRect();
    EXPECT_EQ(bar, QRectF(0, -4.5, 10, 9)) << "no head: a plain bar";
    // Equal end points give no direction to draw in, so the path must be empty.
    EXPECT_TRUE(ArrowPath::bezierPathWithArrow({3, 3}, {3, 3}, 2, 6, 4).isEmpty());
}

TEST(BlockTimer, RunsItsBlockOnceOrOnEveryFiring)
{
    int once = 0, repeated = 0;
    // Held in a QPointer because the timer deletes itself after firing, which would leave a plain
    // pointer dangling.
    QPointer<BlockTimer> single = BlockTimer::scheduledTimer(0.001, [&] { ++once; }, false);
    BlockTimer *repeating = BlockTimer::scheduledTimer(0.001, [&] { ++repeated; }, true);
    // Both timers have the same interval, so waiting for three repeats also gives the one-shot
    // time to fire, and to show a wrong second firing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return repeated >= 3; }));
    EXPECT_EQ(once, 1);
    // Deferred deletions are not carried out by ordinary event processing at this level, so they
    // are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(single.isNull()) << "an unowned one-shot timer goes after firing";
    // The block refers to a local counter, so the timer must stop before the test returns.
    repeating->invalidate();

    QObject owner;
    // The owner keeps this timer alive after it fires, so its state can still be read below.
    BlockTimer *idle = BlockTimer::timer(0.001, {}, false, &owner);
    EXPECT_FALSE(idle->isActive()) << "a plain timer is not started";
    BlockTimer::executeSimpleBlock(idle); // no block: nothing happens
    idle->start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !idle->isActive(); }));
}

TEST(Hyperlink, LinksTheWholeTextAndEscapesBoth)
{
    const QString html = Hyperlink::hyperlinkFromString(QStringLiteral("Quill & <Co>"),
                                                        QUrl(QStringLiteral("https://example.org/a?b=1&c=\"2\"")));
    QTextDocument document;
    // Parsing the HTML back checks what a reader would see, not the exact markup. An unescaped <
    // or & in the text would change the plain text.
    document.setHtml(html);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Quill & <Co>"));
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    EXPECT_TRUE(format.isAnchor());
    EXPECT_EQ(format.anchorHref(), QStringLiteral("https://example.org/a?b=1&c=%222%22"));
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));
}

TEST(RoundedRectPath, CornersAreRoundedAndEdgesStraight)
{
    const QPainterPath path = RoundedRectPath::newPathForRoundedRect(QRectF(0, 0, 100, 50), 10);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 50));
    EXPECT_TRUE(path.contains(QPointF(50, 1)));
    EXPECT_FALSE(path.contains(QPointF(1, 1))) << "corner cut off";
    // The corner's centre is (10, 10). This point is 9.2 away from it, inside the radius of 10,
    // while (1, 1) is 12.7 away and so outside.
    EXPECT_TRUE(path.contains(QPointF(3.5, 3.5)));
    // The path starts where the top edge leaves the top left corner, one radius in.
    EXPECT_EQ(path.elementAt(0).x, 10);
    EXPECT_EQ(path.elementAt(0).y, 0);
}

} // namespace
