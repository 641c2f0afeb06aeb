#include "categories/MasterDetailBgView.h"

#include "widgets/ArrowPath.h"
#include "widgets/NamedColors.h"

#include <QPainter>

namespace {

constexpr qreal kTail = 9;

// A vertical bar at `x` joining two levels, reaching half a bar beyond each so that the
// corners it makes with the horizontal bars are filled.
QPainterPath verticalJoin(qreal x, qreal from, qreal to)
{
    const qreal top = std::min(from, to) - kTail / 2;
    const qreal bottom = std::max(from, to) + kTail / 2;
    return ArrowPath::bezierPathWithArrow(QPointF(x, top), QPointF(x, bottom), kTail, 0, 0);
}

} // namespace

void MasterDetailBgView::setRecordSelected(bool selected)
{
    m_recordSelected = selected;
    update();
}

void MasterDetailBgView::paintEvent(QPaintEvent *)
{
    if (!m_recordSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Levels from the view's own top, whatever part of it is being repainted.
    const qreal yA = assetArrowY(), yL = liabilityArrowY();
    const qreal rA = greenStartY(), rL = redStartY();

    QPainterPath green;
    green.addPath(ArrowPath::bezierPathWithArrow(QPointF(MasterRight, rA), QPointF(486, rA), kTail, 0, 0));
    green.addPath(verticalJoin(490.5, rA, yA));
    green.addPath(ArrowPath::bezierPathWithArrow(QPointF(495, yA), QPointF(DetailLeft, yA), kTail, 20, 20));
    QPainterPath red;
    red.addPath(ArrowPath::bezierPathWithArrow(QPointF(MasterRight, rL), QPointF(456, rL), kTail, 0, 0));
    red.addPath(verticalJoin(460.5, rL, yL));
    red.addPath(ArrowPath::bezierPathWithArrow(QPointF(465, yL), QPointF(DetailLeft, yL), kTail, 20, 20));

    green.setFillRule(Qt::WindingFill);
    red.setFillRule(Qt::WindingFill);
    painter.fillPath(green, NamedColors::color(QStringLiteral("GreenConnectArrow"), this));
    painter.fillPath(red, NamedColors::color(QStringLiteral("RedConnectArrow"), this));
}
