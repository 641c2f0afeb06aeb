#pragma once

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

// Where a popover stands relative to its anchor, without any widget. Every rectangle here
// is in the y-up plane of the popover's "screen" (for us the top-level window's rectangle,
// origin bottom-left); PopoverController converts to and from Qt's y-down coordinates.
class PopoverGeometry {
public:
    // Side of the anchor on which the popover stands, and so the side its arrow is on.
    enum ArrowDirection : quint64 {
        None = 0,   // hidden: no arrow, zero frame
        Right = 1,  // right of the anchor, arrow on its left side pointing left
        Left = 2,   // left of the anchor, arrow on its right side pointing right
        Below = 3,  // below the anchor, arrow on its top side pointing up
        Above = 4,  // above the anchor, arrow on its bottom side pointing down
    };

    // The rectangle edge a caller prefers (0 min x, 1 min y, 2 max x, 3 max y) as an arrow
    // direction; any other value, negative ones included, gives Below.
    static quint64 arrowDirectionForEdge(qint64 edge);
    // 1 <-> 2, 3 <-> 4; anything else gives None.
    static quint64 oppositeDirection(quint64 direction);

    // The arrow height is a margin on all four sides, whichever side the arrow is on.
    static QRectF frameRectForContentRect(const QRectF &content, qreal arrowHeight);
    // The content's frame inside the popover (origin of the argument not used).
    static QRectF contentRectForFrameRect(const QRectF &frame, qreal arrowHeight);

    // The popover's frame for a content size, placed against `anchor` on the side named
    // by `direction`. Unknown directions give the zero rectangle. Beside the anchor (Right,
    // Left) nothing is corrected. Below and above it, x is held inside `screen` (the
    // popover slides along the anchor's side, its arrow still at the anchor), or only at 0
    // or more when no screen is given.
    static QRectF popoverFrame(const QSizeF &contentSize, quint64 direction,
                               const QRectF &anchor, qreal arrowHeight,
                               const QRectF &screen = QRectF());
    // The frame the popover takes on `direction`: popoverFrame(), moved wholly into
    // `screen` when it does not fit there (a frame larger than the screen keeps its left
    // and top edges inside). Without a screen, popoverFrame() as it is.
    static QRectF placedFrame(const QSizeF &contentSize, quint64 direction,
                              const QRectF &anchor, const QRectF &screen, qreal arrowHeight);

    // The preferred direction when its frame fits on `screen`; else the opposite side;
    // for a preferred Above or Below, else beside the anchor (the side with more room
    // first) when the frame fits there once slid up or down along it; else below or above,
    // whichever has more room (above on a tie), even when that does not fit either:
    // placedFrame() then keeps it on the screen. Without a screen (or for
    // a preferred value outside 1 to 4) the preferred direction is kept.
    static quint64 chooseArrowDirection(quint64 preferred, const QSizeF &contentSize,
                                        const QRectF &anchor, const QRectF &screen,
                                        qreal arrowHeight);

    // Where the arrow's tip belongs along the popover's side: the anchor's middle, as an x
    // (Below, Above) or y (Right, Left) from the frame's origin; both rectangles in the
    // same y-up plane. The frame view keeps it clear of the rounded corners.
    static qreal arrowPosition(const QRectF &frame, quint64 direction, const QRectF &anchor);
};
