/*
 * Supplies the warning icon for one rollover state: a stored picture when the application has one
 * under that state's name, otherwise a triangle painted at two pixel sizes.
 */
#include "records/WarningButtonImage.h"

#include "widgets/ImageStateButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawTriangle(int side, bool rollover)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.08);
    triangle.lineTo(s * 0.95, s * 0.9);
    triangle.lineTo(s * 0.05, s * 0.9);
    triangle.closeSubpath();
    painter.fillPath(triangle, rollover ? QColor(255, 204, 0) : QColor(245, 180, 0));
    // The measures are fractions of the side, so both sizes show the same drawing: this outline is
    // 1 pixel wide at 23 and 2 at 46.
    painter.strokePath(triangle, QPen(QColor(150, 100, 0), s / 23));
    painter.setPen(QPen(QColor(60, 40, 0), s * 0.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.38), QPointF(s / 2, s * 0.62));
    painter.drawPoint(QPointF(s / 2, s * 0.76));
    return pixmap;
}

} // namespace

QIcon WarningButtonImage::image(bool rollover)
{
    const QString name = rollover ? QStringLiteral("WarningBtnR") : QStringLiteral("WarningBtn");
    if (ImageStateButton::hasImage(name))
        return ImageStateButton::image(name);
    QIcon icon;
    // The second pixmap is twice the first, so a high-density screen need not enlarge the small
    // one.
    for (int side : {23, 46})
        icon.addPixmap(drawTriangle(side, rollover));
    return icon;
}
