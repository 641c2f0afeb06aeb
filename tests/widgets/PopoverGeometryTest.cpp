/*
 * Checks the placing of a popover beside an anchor, from bare rectangles to the outline that gets
 * painted. Coordinates are y-up, so a QRectF's y is its lower edge and y plus height its upper
 * one. A content size grows by the arrow height into a frame, a direction is chosen by the room on
 * the screen, the frame is placed and held there, and the arrow's position is measured along the
 * frame's side. The window frame tests then use such a position to build the box path and the
 * highlight under its top edge. A direction names the side of the anchor on which the popover
 * stands, so the arrow sits on the opposite side of the frame.
 */
#include "widgets/PopoverGeometry.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/YUpGeometry.h"

#include <gtest/gtest.h>

namespace {

using G = PopoverGeometry;
// Every expected frame below is 2 * 12 = 24 larger than its content in both directions, so a
// change here shifts nearly all the numbers.
constexpr qreal kArrow = 12;
const QRectF kScreen(0, 0, 1440, 900); // y-up, origin bottom-left

TEST(PopoverGeometry, PreferredEdgeMapsToArrowDirection)
{
    // Edges outside 0 to 3, negative ones included, fall back to Below, the same answer as edge 3.
    const struct { qint64 edge; quint64 direction; } cases[] = {
        {0, G::Right}, {1, G::Above}, {2, G::Left}, {3, G::Below},
        {4, G::Below}, {-1, G::Below}, {1000, G::Below},
    };
    for (const auto &c : cases)
        EXPECT_EQ(G::arrowDirectionForEdge(c.edge), c.direction) << "edge " << c.edge;
}

TEST(PopoverGeometry, FrameIsContentPlusTwiceTheArrowHeightOnBothAxes)
{
    // The frame grows around the content, so its origin moves to -12. The reverse call answers in
    // the frame's own coordinates: the frame's origin (300, 40) drops out and the content starts
    // at (12, 12).
    EXPECT_EQ(G::frameRectForContentRect(QRectF(0, 0, 200, 100), kArrow), QRectF(-12, -12, 224, 124));
    EXPECT_EQ(G::contentRectForFrameRect(QRectF(300, 40, 224, 124), kArrow), QRectF(12, 12, 200, 100));
}

TEST(PopoverGeometry, FrameFormulasPerDirection)
{
    const QSizeF content(200, 100);       // frame 224 x 124
    const QRectF anchor(100, 400, 40, 21); // y-up; vertical middle 410.5
    // Beside the anchor, the middles are lined up vertically: 410.5 - 62 = 348.5. Only half of the
    // frame's height is floored, not the result, so the anchor's half point survives. Above starts
    // at the anchor's upper edge, 400 + 21 = 421, and Below ends at its lower edge, 400 - 124 =
    // 276. None and an unknown direction give a null rectangle.
    const struct { quint64 direction; QRectF frame; } cases[] = {
        {G::Right, QRectF(140, 400 + 10.5 - 62, 224, 124)},
        {G::Left, QRectF(100 - 224, 348.5, 224, 124)},
        {G::Below, QRectF(100 + 20 - 112, 400 - 124, 224, 124)},
        {G::Above, QRectF(8, 421, 224, 124)},
        {G::None, QRectF()},
        {7, QRectF()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(G::popoverFrame(content, c.direction, anchor, kArrow), c.frame) << "direction " << c.direction;
    // floor(h / 2) on an odd frame height: content 201 high makes h 225, floor 112.
    EXPECT_EQ(G::popoverFrame(QSizeF(200, 201), G::Right, anchor, kArrow).y(), 400 + 10.5 - 112);
}

TEST(PopoverGeometry, OnlyVerticalDirectionsAreHeldAtTheLeftEdge)
{
    const QSizeF content(200, 100);
    // The anchor's middle is at x 10, so a centred frame would start at 10 - 112 = -102. Above and
    // Below are held at 0 even with no screen passed, while Left keeps its -219.
    const QRectF nearLeft(5, 10, 10, 10);
    EXPECT_EQ(G::popoverFrame(content, G::Below, nearLeft, kArrow).x(), 0);
    EXPECT_EQ(G::popoverFrame(content, G::Above, nearLeft, kArrow).x(), 0);
    EXPECT_EQ(G::popoverFrame(content, G::Left, nearLeft, kArrow).x(), 5 - 224);
    // Beside the anchor nothing is corrected vertically, not even below 0.
    EXPECT_EQ(G::popoverFrame(content, G::Right, nearLeft, kArrow).y(), 15 - 62);
}

// One placement question: the anchor is in screen coordinates, and the content is without the
// arrow's margin, which the chooser adds itself.
struct FitCase {
    const char *name;
    QRectF anchor;
    QSizeF content;
    quint64 preferred;
    quint64 expected;
};

TEST(PopoverGeometry, BestFitNearEverySideOfTheWindow)
{
    const QSizeF small(300, 200); // frame 324 x 224
    const QSizeF wide(1000, 200); // fits neither beside a central anchor
    // The order of choice is the preferred side, then its opposite, then the other axis. Beside
    // the anchor a frame must fit vertically as it stands: in the top-left corner the right side
    // has the width, but the frame would reach 880 + 112 = 992, over 900. Above and below may
    // slide sideways, so only the height beyond the anchor and the total width count. When nothing
    // fits, the larger of the rooms above and below decides, and a tie goes to Above: for the
    // anchor at 440 to 460 both are 440.
    const FitCase cases[] = {
        {"centre keeps the preferred side", {700, 440, 20, 20}, small, G::Left, G::Left},
        {"left edge: left flips to right", {10, 440, 20, 20}, small, G::Left, G::Right},
        {"right edge: right flips to left", {1410, 440, 20, 20}, small, G::Right, G::Left},
        {"top edge: above flips to below", {700, 870, 20, 20}, small, G::Above, G::Below},
        {"bottom edge: below flips to above", {700, 10, 20, 20}, small, G::Below, G::Above},
        {"top-left corner: neither beside, more room below", {10, 870, 20, 20}, small, G::Left, G::Below},
        {"wide content, more room below", {700, 500, 20, 20}, wide, G::Right, G::Below},
        {"wide content, more room above", {700, 300, 20, 20}, wide, G::Left, G::Above},
        {"wide content, equal room: above", {700, 440, 20, 20}, wide, G::Right, G::Above},
        {"too big for any side: more room, equal here: above", {700, 440, 20, 20}, QSizeF(1500, 200), G::Left,
         G::Above},
        {"vertical preferred, wide: opposite then room", {700, 870, 20, 20}, wide, G::Above, G::Below},
        // A title-bar button near the top right: below fits once it slides left.
        {"top right, above: below, slid into the window", {1300, 860, 23, 23}, {440, 96}, G::Above, G::Below},
        // A records row in the window's left part: the editor fits neither above nor below
        // it, so it stands beside the row, where its arrow still points at it.
        {"too tall for either side: beside, right first", {60, 400, 280, 54}, {640, 533}, G::Above, G::Right},
        {"too tall, the right too narrow: left", {1000, 400, 280, 54}, {640, 533}, G::Below, G::Left},
        {"too tall, neither beside: the side with more room", {400, 400, 700, 54}, {640, 533}, G::Above,
         G::Above},
        {"too tall, neither beside, more room below", {400, 500, 700, 54}, {640, 533}, G::Above, G::Below},
        {"taller than the screen beside: the side with more room", {60, 500, 280, 54}, {640, 900}, G::Above,
         G::Below},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(G::chooseArrowDirection(c.preferred, c.content, c.anchor, kScreen, kArrow), c.expected)
            << c.name;
}

TEST(PopoverGeometry, BelowAndAboveSlideAlongTheAnchorToStayInTheScreen)
{
    const QSizeF content(200, 100); // frame 224 x 124
    // Unheld, the second case would start at 22 - 112 = -90 and the third would end at 1318 + 224
    // = 1542. The last starts at 1328 - 112 = 1216, exactly the limit, and must not be moved.
    const struct { const char *name; QRectF anchor; quint64 direction; qreal x; } cases[] = {
        {"centred where it fits", {700, 400, 40, 20}, G::Below, 608},
        {"held at the left edge", {2, 400, 40, 20}, G::Below, 0},
        {"held at the right edge", {1420, 400, 20, 20}, G::Above, 1440 - 224},
        {"right edge exactly", {1318, 400, 20, 20}, G::Below, 1440 - 224},
    };
    for (const auto &c : cases)
        EXPECT_EQ(G::popoverFrame(content, c.direction, c.anchor, kArrow, kScreen).x(), c.x) << c.name;
    // Wider than the screen: from its left edge.
    EXPECT_EQ(G::popoverFrame({1500, 100}, G::Below, {700, 400, 40, 20}, kArrow, kScreen).x(), 0);
}

TEST(PopoverGeometry, AFrameThatDoesNotFitIsHeldInsideTheScreen)
{
    const QSizeF editor(640, 533); // frame 664 x 557
    // Here both axes are held. The editor above its row would span y 454 to 1011, so it comes down
    // to 343, over the row itself, and its x goes from -132 to 0. A frame higher than the screen
    // keeps its top edge visible and lets the bottom run out: 900 - 1024 = -124.
    const struct { const char *name; QSizeF content; quint64 direction; QRectF anchor; QRectF frame; } cases[] = {
        {"fits: as placed", {200, 100}, G::Below, {700, 400, 40, 20}, {608, 276, 224, 124}},
        {"above a middle row: down to the top edge", editor, G::Above, {60, 400, 280, 54}, {0, 900 - 557, 664, 557}},
        {"below a middle row: up to the bottom edge", editor, G::Below, {60, 300, 280, 54}, {0, 0, 664, 557}},
        {"right of a low anchor: up to the bottom edge", {200, 100}, G::Right, {700, 10, 40, 20}, {740, 0, 224, 124}},
        {"left off the left edge: in at x 0", {200, 100}, G::Left, {100, 400, 40, 20}, {0, 348, 224, 124}},
        {"taller than the screen: its top at the top", {200, 1000}, G::Below, {700, 400, 40, 20},
         {608, 900 - 1024, 224, 1024}},
    };
    for (const auto &c : cases) {
        // The screen comes before the arrow height here, the other way round than in popoverFrame.
        const QRectF frame = G::placedFrame(c.content, c.direction, c.anchor, kScreen, kArrow);
        EXPECT_EQ(frame, c.frame) << c.name;
        // No position can contain a frame higher than the screen, so that case is checked by its
        // rectangle alone.
        if (c.frame.height() <= kScreen.height())
            EXPECT_TRUE(YUpGeometry::containsRect(kScreen, frame)) << c.name;
    }
    // Without a screen nothing is held.
    EXPECT_EQ(G::placedFrame(editor, G::Above, {60, 400, 280, 54}, QRectF(), kArrow),
              G::popoverFrame(editor, G::Above, {60, 400, 280, 54}, kArrow));
}

TEST(PopoverGeometry, TheArrowStandsAtTheAnchorsMiddleAlongItsSide)
{
    // Positions count from the frame's left edge for Above and Below, and from its lower edge for
    // Left and Right. The first frame was pushed against the screen's right side, so its arrow
    // stands at 96 and not at the middle, 112.
    const QRectF anchor(1300, 860, 24, 24); // middle (1312, 872)
    EXPECT_EQ(G::arrowPosition({1216, 740, 224, 124}, G::Below, anchor), 1312 - 1216);
    EXPECT_EQ(G::arrowPosition({1216, 740, 224, 124}, G::Above, anchor), 1312 - 1216);
    EXPECT_EQ(G::arrowPosition({1324, 776, 100, 124}, G::Right, anchor), 872 - 776);
    EXPECT_EQ(G::arrowPosition({1176, 776, 124, 124}, G::Left, anchor), 872 - 776);
}

TEST(PopoverGeometry, WithoutAScreenThePreferredSideIsUsed)
{
    // A frame of 324 has no room left of x 10, yet Left is kept, since a null screen gives nothing
    // to measure against.
    EXPECT_EQ(G::chooseArrowDirection(G::Left, {300, 200}, {10, 10, 5, 5}, QRectF(), kArrow), G::Left);
}

TEST(PopoverGeometry, ContainmentLetsEdgesTouchButRejectsEmptyRects)
{
    EXPECT_TRUE(YUpGeometry::containsRect(kScreen, kScreen));
    EXPECT_FALSE(YUpGeometry::containsRect(kScreen, QRectF(-1, 0, 10, 10)));
    // This rectangle lies well inside the screen and is refused only for its zero width.
    EXPECT_FALSE(YUpGeometry::containsRect(kScreen, QRectF(5, 5, 0, 10)));
    // Flipping swaps the measured edge: 900 - 20 - 40 = 840. Doing it twice restores the
    // rectangle, so one function converts both ways.
    EXPECT_EQ(YUpGeometry::flipped(QRectF(10, 20, 30, 40), 900), QRectF(10, 840, 30, 40));
    EXPECT_EQ(YUpGeometry::flipped(YUpGeometry::flipped(QRectF(10, 20, 30, 40), 900), 900),
              QRectF(10, 20, 30, 40));
}

TEST(PopoverWindowFrame, BoxLiesTheArrowHeightInsideAndTheArrowTouchesItsSide)
{
    const QRectF bounds(0, 0, 224, 124);
    const QSizeF arrow(23, 12);
    // No arrow: the box is 12 points inside on every side.
    const QRectF box = PopoverWindowFrame::boxPath(bounds, 4, arrow, G::None).boundingRect();
    EXPECT_NEAR(box.left(), 12, 1e-6);
    EXPECT_NEAR(box.top(), 12, 1e-6);
    EXPECT_NEAR(box.right(), 212, 1e-6);
    EXPECT_NEAR(box.bottom(), 112, 1e-6);
    // With no position given, the tip is at the middle of its side, 62 of 124 or 112 of 224. It
    // touches the outer bounds, since the arrow fills the 12 points around the box.
    const struct { quint64 direction; QPointF tip; } tips[] = {
        {G::Right, {0, 62}}, {G::Left, {224, 62}}, {G::Below, {112, 124}}, {G::Above, {112, 0}},
    };
    for (const auto &t : tips) {
        const QPainterPath path = PopoverWindowFrame::boxPath(bounds, 4, arrow, t.direction);
        bool found = false;
        for (int i = 0; i < path.elementCount(); ++i)
            found = found || QPointF(path.elementAt(i)) == t.tip;
        EXPECT_TRUE(found) << "direction " << t.direction;
        // Uniting with the plain box changes nothing, so the outline with an arrow still covers
        // the whole box.
        EXPECT_EQ(path.boundingRect().united(box), path.boundingRect());
    }
}

TEST(PopoverWindowFrame, TheArrowFollowsItsPositionButStaysBetweenTheCorners)
{
    const QRectF bounds(0, 0, 224, 124);
    const QSizeF arrow(23, 12);
    // The box's straight sides run between the corners: x 16 to 208, y 16 to 108.
    const auto hasPoint = [](const QPainterPath &path, const QPointF &point) {
        for (int i = 0; i < path.elementCount(); ++i)
            if (QPointF(path.elementAt(i)) == point)
                return true;
        return false;
    };
    // Corners end 12 + 4 = 16 from the bounds, and half the arrow's base is 11.5. The tip can thus
    // come no nearer than 27.5, floored to 27, nor further than 196 along the top or 96 up the
    // side.
    const struct { quint64 direction; qreal position; QPointF tip; } cases[] = {
        {G::Below, 50, {50, 124}},
        {G::Above, 50, {50, 0}},
        {G::Below, 0, {std::floor(16 + 11.5), 124}},    // base held off the left corner
        {G::Below, 1000, {std::floor(208 - 11.5), 124}}, // and off the right one
        {G::Right, 30, {0, 30}},
        {G::Left, 120, {224, std::floor(108 - 11.5)}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(hasPoint(PopoverWindowFrame::boxPath(bounds, 4, arrow, c.direction, c.position), c.tip))
            << "direction " << c.direction << " position " << c.position;
    }
    // A side shorter than the arrow's base keeps the arrow in its middle.
    EXPECT_TRUE(hasPoint(PopoverWindowFrame::boxPath(QRectF(0, 0, 50, 50), 4, arrow, G::Below, 3), {25, 50}));

    // The top highlight leaves its gap under a moved arrow.
    const auto pieces = PopoverWindowFrame::topHighlightRects(bounds, 4, arrow, 1, G::Below, 50);
    ASSERT_EQ(pieces.size(), 2);
    // The gap equals the arrow's base: 38.5 and 61.5 are floored to 38 and 61, which leaves 23
    // points free.
    EXPECT_EQ(pieces[0].right(), std::floor(50 - 11.5));
    EXPECT_EQ(pieces[1].left(), std::floor(50 + 11.5));
}

TEST(PopoverWindowFrame, OddBorderWidthsFallOnWholePixels)
{
    PopoverWindowFrame frame;
    frame.resize(224, 124);
    frame.setBorderWidth(1);
    // A line one point wide is centred on its path, so the path has to run through pixel middles
    // to fill whole pixels. An even width needs no inset.
    EXPECT_EQ(frame.pathRect(), QRectF(0.5, 0.5, 223, 123));
    frame.setBorderWidth(2);
    EXPECT_EQ(frame.pathRect(), QRectF(0, 0, 224, 124));
}

TEST(PopoverWindowFrame, TopHighlightIsSplitOnlyUnderAnArrowOnTop)
{
    const QRectF bounds(0, 0, 224, 124);
    const auto whole = PopoverWindowFrame::topHighlightRects(bounds, 4, {23, 12}, 1, G::Right);
    ASSERT_EQ(whole.size(), 1);
    // The box's top is at 124 - 12 = 112. The strip covers 110 to 111, one point below it, and
    // stops 2 points short of the box on each side.
    EXPECT_EQ(whole[0], QRectF(14, 124 - 12 - 1 - 1, 196, 1));
    const auto split = PopoverWindowFrame::topHighlightRects(bounds, 4, {23, 12}, 1, G::Below);
    ASSERT_EQ(split.size(), 2);
    // The arrow's middle is at 14 + 98 = 112, so the first piece ends at floor(100.5) = 100 and
    // the second starts at floor(123.5) = 123.
    EXPECT_EQ(split[0], QRectF(14, 110, 86, 1));
    EXPECT_EQ(split[1], QRectF(std::floor(14 + 98 + 11.5), 110, 86, 1));
}

} // namespace
