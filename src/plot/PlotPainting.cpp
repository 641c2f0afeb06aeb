#include "plot/PlotPainting.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

QPen PlotPainting::pen(const LineStyle &style)
{
    if (!style.isVisible())
        return Qt::NoPen;
    QPen p(style.color, style.width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    if (!style.dashPattern.isEmpty() && style.width > 0.0) {
        // Qt measures dashes in pen widths; the styles give points.
        QList<qreal> dashes;
        for (qreal d : style.dashPattern)
            dashes << d / style.width;
        p.setDashPattern(dashes);
    }
    return p;
}

QBrush PlotPainting::brush(const Fill &fill, const QRectF &bounds)
{
    switch (fill.kind) {
    case Fill::Kind::None:
        return Qt::NoBrush;
    case Fill::Kind::Color:
        return QBrush(fill.color);
    case Fill::Kind::Image:
        return QBrush(fill.image);
    case Fill::Kind::Gradient: {
        // Angle in degrees, y-up as the styles are given: 0 runs left to right, -90 from
        // the top down.
        const double radians = fill.gradientAngle * M_PI / 180.0;
        const QPointF centre = bounds.center();
        const double dx = std::cos(radians), dy = -std::sin(radians);
        const double half = (std::fabs(dx) * bounds.width() + std::fabs(dy) * bounds.height()) / 2.0;
        QLinearGradient g(centre - QPointF(dx, dy) * half, centre + QPointF(dx, dy) * half);
        g.setColorAt(0.0, fill.gradientBegin);
        g.setColorAt(1.0, fill.gradientEnd);
        return QBrush(g);
    }
    case Fill::Kind::RadialGradient: {
        QRadialGradient g(bounds.center(), std::min(bounds.width(), bounds.height()) / 2.0);
        g.setColorAt(std::clamp(fill.gradientBeginPosition, 0.0, 1.0), fill.gradientBegin);
        g.setColorAt(std::clamp(fill.gradientEndPosition, 0.0, 1.0), fill.gradientEnd);
        return QBrush(g);
    }
    }
    return Qt::NoBrush;
}
