// The free-standing popover and its frame: geometry of the twelve placements, the arrow
// tip staying put, showing and closing.
#include "TestSupport.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/FreePopover.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FreePopoverFrameTest, ContentOnPlacementOneGetsTheArrowRoomAbove)
{
    FreePopoverWindowFrame frame;
    // The frame adds 4 on each side and the arrow height of 16 on one: 100 + 8 = 108 wide and 50 +
    // 8 + 16 = 74 high.
    const QRectF f = frame.frameRectForContentRect(QRectF(0, 0, 100, 50));
    EXPECT_EQ(f.size(), QSizeF(108, 74));
    // y-up: the arrow room lies above the content.
    EXPECT_EQ(frame.contentRectForFrameRect(f), QRectF(0, 0, 100, 50));
    // Here bottom() is the larger y and so the upper edge: 4 for the frame plus 16 for the arrow.
    EXPECT_DOUBLE_EQ(f.bottom() - 50, 20);
}

TEST(FreePopoverFrameTest, ContentForFrameInvertsFrameForContentOnEveryPlacement)
{
    FreePopoverWindowFrame frame;
    frame.distance = 3;
    // Goes one step past either end of the placements 0 to 11, since the two conversions must
    // cancel out for an unknown placement too.
    for (int position = -1; position <= 12; ++position) {
        frame.popoverPosition = position;
        const QRectF content(10, 20, 100, 50);
        EXPECT_EQ(frame.contentRectForFrameRect(frame.frameRectForContentRect(content)), content) << position;
    }
}

TEST(FreePopoverFrameTest, ArrowTipForEachPlacement)
{
    FreePopoverWindowFrame frame; // arrow height 16, border 2, corner 8: inset 8 + 4 + 8 = 20
    const QRectF r(0, 0, 200, 100);
    // Placements 0 to 3 put the tip at the middle of an edge, 4 to 11 put it 20 from one end of an
    // edge, and 12, which is no placement, gives the rectangle's origin.
    const struct { int position; QPointF tip; } cases[] = {
        {0, {200, 50}}, {1, {100, 100}}, {2, {0, 50}},   {3, {100, 0}},   {4, {200, 20}},  {5, {200, 80}},
        {6, {0, 20}},   {7, {0, 80}},    {8, {180, 0}},  {9, {20, 0}},    {10, {180, 100}}, {11, {20, 100}},
        {12, {0, 0}},
    };
    for (const auto &c : cases) {
        frame.popoverPosition = c.position;
        EXPECT_EQ(frame.attachmentPointForRect(r), c.tip) << c.position;
    }
    // Without a rounded corner beside the arrow the inset loses the corner radius: 20 - 8 = 12.
    frame.drawRoundCornerBesideArrow = false;
    frame.popoverPosition = 4;
    EXPECT_EQ(frame.attachmentPointForRect(r), QPointF(200, 12));
}

TEST(FreePopoverFrameTest, WithoutArrowTheEdgeRunsStraightAndSquareCornersHaveNoArcs)
{
    FreePopoverWindowFrame frame;
    frame.drawsArrow = false;
    frame.cornerRadius = 0;
    // The outline runs 3 outside the content on each side, so 100 by 50 grows to 106 by 56 with no
    // extra height for the arrow.
    const QPainterPath path = frame.popoverFramePathForContentRect(QRectF(0, 0, 100, 50));
    // A plain rectangle: the grown content, nothing above it where the arrow would be.
    EXPECT_EQ(path.boundingRect(), QRectF(-3, -3, 106, 56));
    for (int i = 0; i < path.elementCount(); ++i)
        EXPECT_FALSE(path.elementAt(i).isCurveTo());
}

// Gives each test a shown 800 by 600 window and a popover around a line edit. Points handed to the
// popover are y-up in that window, while widget geometry is y-down.
class FreePopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        content = new QLineEdit;
        content->resize(100, 50);
        popover = std::make_unique<FreePopover>(content);
        // With animation off, showing and closing take effect at once. The fade test turns it on
        // again for itself.
        popover->setAnimates(false);
    }
    QWidget window;
    QLineEdit *content;
    // Declared after the window and so destroyed before it. The popover's own window becomes a
    // child of that window once shown.
    std::unique_ptr<FreePopover> popover;
};

TEST_F(FreePopoverTest, WelcomeFormStandsBelowThePointCentred)
{
    popover->setPosition(1);
    popover->setDrawsArrow(false);
    popover->setArrowHeight(10);
    popover->setBorderWidth(1);
    // y-up point: half the width, 60 below the top.
    popover->displayPopoverInWindow(&window, QPointF(400, 600 - 60));
    ASSERT_TRUE(popover->isVisible());
    const QRect g = popover->popoverWindow()->geometry();
    // The point 540 above the bottom of a 600 high window is 60 below its top.
    EXPECT_EQ(g.top(), 60);
    // QRect::center() rounds down for an even width: 106 pixels around 400 run from 347 to 452,
    // and the centre comes out as 399.
    EXPECT_EQ(g.center().x(), 400 - (g.width() % 2 == 0 ? 1 : 0));
    EXPECT_EQ(popover->popoverWindow()->parentWidget(), &window);
    // From the tip down to the content come the border of 1, the arrow of 10 and a margin of 2.
    EXPECT_EQ(content->geometry().top() + g.top(), 60 + 1 + 10 + 2);
}

TEST_F(FreePopoverTest, ChangingThePlacementOfAShownPopoverKeepsTheTip)
{
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    // The popover's position plus the tip's offset inside it gives the tip in window coordinates.
    // At y = 300 in a 600 high window, y-up and y-down agree, so no conversion is needed.
    const QPointF tip = popover->popoverWindow()->pos() + popover->popoverWindow()->attachmentPointInWidget();
    EXPECT_EQ(tip, QPointF(400, 300));
    // Goes through the left, above and right sides from the initial placement below, so the
    // popover has to move and change shape around the fixed tip.
    for (int position : {0, 5, 9, 2}) {
        popover->setPosition(position);
        EXPECT_EQ(popover->popoverWindow()->pos() + popover->popoverWindow()->attachmentPointInWidget(), tip)
            << position;
    }
}

TEST_F(FreePopoverTest, LongerDistanceOnPlacementOneLowersTheBottomAndKeepsTheTop)
{
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    const QRect before = popover->popoverWindow()->geometry();
    // The distance counts as part of the popover's window, so the window grows by 5 at the bottom
    // while the tip at its top stays.
    popover->setDistance(5);
    const QRect after = popover->popoverWindow()->geometry();
    EXPECT_EQ(after.top(), before.top());
    EXPECT_EQ(after.bottom(), before.bottom() + 5);
}

TEST_F(FreePopoverTest, BestLocationPrefersBelowThenRightThenLeftThenAbove)
{
    const QSize size = popover->popoverWindow()->size();
    struct { QPointF point; int side; } cases[] = {
        {{400, 300}, 1},                            // room below
        {{100, 20}, 2},                             // near the bottom: right
        {{780, 20}, 0},                             // near the bottom right: left
        {{400, 20}, 1},                             // wide popover below would not fit, but sides do
    };
    popover->popoverWindow()->resize(size);
    for (int i = 0; i < 3; ++i) {
        const int position = popover->bestPositionInWindow(&window, cases[i].point);
        // Compares sides and not exact placements, so any placement on the expected side passes,
        // including one with the arrow near a corner.
        EXPECT_EQ(FreePopoverWindowFrame::sideOf(position), FreePopoverWindowFrame::sideOf(cases[i].side)) << i;
    }
    // A side placement at the top of the window slides to reach downwards.
    EXPECT_EQ(popover->bestPositionInWindow(&window, QPointF(100, 595)), 1);
    // Placement 6 has its tip near the lower end of the left edge, so the box stands to the right
    // and reaches mostly upwards from a point 30 above the bottom.
    EXPECT_EQ(popover->bestPositionInWindow(&window, QPointF(100, 30)), 6);
}

TEST_F(FreePopoverTest, AnimatedCloseFadesOutThenHidesAndCanShowAgain)
{
    popover->setAnimates(true);
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    // Jumps to the end of the opening animation, so the picture taken next shows the popover at
    // full strength.
    popover->finishAnimations();
    const QRect place = popover->popoverWindow()->geometry();
    const QImage whole = window.grab(place).toImage();
    popover->closePopover();
    // Closing only starts the fade; the popover counts as visible until the fade has ended.
    EXPECT_TRUE(popover->isVisible());
    // The fade starts from the popover as it was shown, whole, not a step fainter.
    EXPECT_EQ(window.grab(place).toImage(), whole);
    popover->finishAnimations();
    EXPECT_FALSE(popover->isVisible());
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    EXPECT_TRUE(popover->isVisible());
}

TEST_F(FreePopoverTest, InactiveApplicationClosesOnlyWhenAskedTo)
{
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    // The activity object is shared by the whole process, so the test sets it directly and turns
    // it back on each time. Otherwise later tests would start with an inactive application.
    ApplicationActivity::shared().setActive(false);
    ApplicationActivity::shared().setActive(true);
    EXPECT_TRUE(popover->isVisible());
    popover->setClosesWhenApplicationBecomesInactive(true);
    ApplicationActivity::shared().setActive(false);
    ApplicationActivity::shared().setActive(true);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(FreePopoverTest, LosingTheFocusClosesOnlyWhenAskedTo)
{
    auto *outside = new QLineEdit(&window);
    outside->show();
    window.activateWindow();
    // Widgets gain and lose the focus only in an active window, so without this wait the focus
    // changes below might not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    content->setFocus();
    outside->setFocus();
    EXPECT_TRUE(popover->isVisible());
    popover->setClosesWhenPopoverResignsKey(true);
    // The focus has to be back in the content first, because only leaving it can trigger the
    // close.
    content->setFocus();
    outside->setFocus();
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(FreePopoverTest, BorderDragResizesOnlyWhenResizable)
{
    // Moving is allowed but resizing is never turned on, so the test relies on resizing being off
    // by default.
    popover->setMovable(true);
    popover->displayPopoverInWindow(&window, QPointF(400, 300));
    FreePopoverWindow *layer = popover->popoverWindow();
    const QRect before = layer->geometry();
    FreePopoverWindowFrame *frame = layer->popoverWindowFrame();
    // The bottom border band.
    const QPoint band(frame->width() / 2, frame->height() - 2);
    QTest::mousePress(frame, Qt::LeftButton, {}, band);
    QTest::mouseMove(frame, band + QPoint(30, 30));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, band + QPoint(30, 30));
    // The whole geometry is compared, so a drag on the border must neither resize the popover nor
    // move it, although it is movable.
    EXPECT_EQ(layer->geometry(), before);
}

} // namespace
