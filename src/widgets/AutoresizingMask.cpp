#include "widgets/AutoresizingMask.h"

#include <QVariant>
#include <QWidget>

namespace AutoresizingMask {

namespace {
const char *const PropertyName = "quillAutoresizingMask";

// Splits `delta` over the flexible parts of one axis and answers the change of the
// child's position and of its extent.
std::pair<int, int> distribute(int delta, bool flexibleBefore, bool flexibleSize, bool flexibleAfter)
{
    const int parts = int(flexibleBefore) + int(flexibleSize) + int(flexibleAfter);
    if (parts == 0 || delta == 0)
        return {0, 0};
    const int share = delta / parts;
    int move = flexibleBefore ? share : 0;
    int grow = flexibleSize ? share : 0;
    // Whatever integer division left over goes to the first flexible part, so the
    // opposite edge stays put exactly.
    const int rest = delta - share * parts;
    if (flexibleBefore)
        move += rest;
    else if (flexibleSize)
        grow += rest;
    return {move, grow};
}
} // namespace

void set(QWidget *child, int mask)
{
    child->setProperty(PropertyName, mask);
}

int get(const QWidget *child)
{
    return child->property(PropertyName).toInt();
}

void apply(QWidget *container, const QSize &oldSize, const QSize &newSize)
{
    if (!oldSize.isValid() || oldSize == newSize)
        return;
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        const int mask = get(child);
        if (mask == None)
            continue;
        const auto [dx, dWidth] = distribute(dw, mask & FlexibleLeftMargin, mask & FlexibleWidth,
                                             mask & FlexibleRightMargin);
        const auto [dy, dHeight] = distribute(dh, mask & FlexibleTopMargin, mask & FlexibleHeight,
                                              mask & FlexibleBottomMargin);
        const QRect g = child->geometry();
        setGeometry(child, QRect(g.x() + dx, g.y() + dy, g.width() + dWidth, g.height() + dHeight));
    }
}

void setGeometry(QWidget *widget, const QRect &geometry)
{
    const QSize old = widget->size();
    widget->setGeometry(geometry);
    apply(widget, old, geometry.size());
}

} // namespace AutoresizingMask
