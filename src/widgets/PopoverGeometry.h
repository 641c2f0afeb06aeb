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
    // by `direction`. Unknown directions give the zero rectangle. Only x is kept at 0 or
    // more, and only for Below and Above.
    static QRectF popoverFrame(const QSizeF &contentSize, quint64 direction,
                               const QRectF &anchor, qreal arrowHeight);

    // The preferred direction when its frame fits on `screen`; else the opposite side;
    // else below or above, whichever has more room (above on a tie); else the preferred
    // one after all.
    static quint64 chooseArrowDirection(quint64 preferred, const QSizeF &contentSize,
                                        const QRectF &anchor, const QRectF &screen,
                                        qreal arrowHeight);
};
