#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Springs and struts for child widgets placed at fixed positions: when a container
// changes size, each child that carries a mask moves or stretches by the size change, so
// that e.g. a title-bar button keeps its distance from the right edge. The bit values are
// those of the view frames the title-bar layouts were drawn for.
namespace AutoresizingMask {

enum Flag {
    None = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleBottomMargin = 8, // the space below the child grows (y-down)
    FlexibleHeight = 16,
    FlexibleTopMargin = 32,   // the space above the child grows (y-down)
};

void set(QWidget *child, int mask);
int get(const QWidget *child);

// Applies the masks of `container`'s direct children for a change from `oldSize` to
// `newSize`, and so on down through every child that changed size. Flexible parts share
// the change evenly, as springs do.
void apply(QWidget *container, const QSize &oldSize, const QSize &newSize);

// Gives `widget` a new geometry and applies the masks below it for the size change. The
// owner of a container calls this rather than relying on resize events, which a hidden
// widget only receives when it is shown, without its old size.
void setGeometry(QWidget *widget, const QRect &geometry);

} // namespace AutoresizingMask
