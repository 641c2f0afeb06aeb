#include "plot/PlotPainting.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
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

std::optional<QImage> PlotPainting::deviceTile(const Fill &fill, const QPainter &painter)
{
    if (fill.kind != Fill::Kind::Image || fill.image.isNull())
        return std::nullopt;
    const double tileRatio = fill.image.devicePixelRatio();
    const QTransform toDevice = painter.deviceTransform();
    // Only a painter of pixels that moves, or scales alike both ways as a screen of more pixels
    // a point does, and a tile whose period is whole device pixels (a printer keeps the
    // tile's own pixels).
    const QSizeF period = QSizeF(fill.image.size()) / tileRatio;
    const QSizeF devicePeriod(period.width() * toDevice.m11(), period.height() * toDevice.m22());
    const bool pixelPainter = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    const bool wholePeriod = devicePeriod.width() == std::floor(devicePeriod.width()) &&
                             devicePeriod.height() == std::floor(devicePeriod.height());
    const bool scales = toDevice.type() == QTransform::TxScale;
    if ((tileRatio == 1.0 && !scales) || !pixelPainter || toDevice.type() > QTransform::TxScale || !wholePeriod ||
        devicePeriod.isEmpty() || toDevice.m11() <= 0.0 || toDevice.m11() != toDevice.m22())
        return std::nullopt;
    // The tile as the painter samples it over one period of device pixels from the device's
    // origin: every period of the device holds the same pixels.
    QImage tile(devicePeriod.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter tilePainter(&tile);
    tilePainter.setRenderHints(painter.renderHints() & ~QPainter::Antialiasing);
    tilePainter.setCompositionMode(QPainter::CompositionMode_Source);
    tilePainter.setTransform(toDevice);
    tilePainter.fillRect(toDevice.inverted().mapRect(QRectF(QPointF(-1, -1), devicePeriod + QSizeF(2, 2))), brush(fill, {}));
    return tile;
}

QBrush PlotPainting::brush(const Fill &fill, const QRectF &bounds, const QPainter &painter)
{
    const std::optional<QImage> tile = deviceTile(fill, painter);
    return tile ? deviceTileBrush(*tile, painter) : brush(fill, bounds);
}

QBrush PlotPainting::deviceTileBrush(const QImage &tile, const QPainter &painter)
{
    // Laid from the device's origin, a pixel of the tile to a pixel of the device: the
    // painter's move taken back, and its scale met by the tile's pixel ratio.
    const QTransform toDevice = painter.deviceTransform();
    QImage devicePixels = tile;
    if (toDevice.type() == QTransform::TxScale)
        devicePixels.setDevicePixelRatio(toDevice.m11());
    QBrush laid(devicePixels);
    laid.setTransform(QTransform::fromTranslate(-toDevice.dx(), -toDevice.dy()));
    return laid;
}

namespace {
// The pixels a horizontal or vertical line covers with a pen of `width` pixels (`from` and
// `to` in pixels): those whose centres lie within the pen's rectangle, as the raster engine
// fills it.
QRect linePixels(const QPointF &from, const QPointF &to, double width, bool horizontal)
{
    const double half = width / 2.0;
    if (horizontal)
        return QRect(QPoint(qRound(std::min(from.x(), to.x())), qRound(from.y() - half)),
                     QPoint(qRound(std::max(from.x(), to.x())) - 1, qRound(from.y() + half) - 1));
    return QRect(QPoint(qRound(from.x() - half), qRound(std::min(from.y(), to.y()))),
                 QPoint(qRound(from.x() + half) - 1, qRound(std::max(from.y(), to.y())) - 1));
}
} // namespace

void PlotPainting::drawLines(QPainter &painter, const QList<QLineF> &lines)
{
    const QPen pen = painter.pen();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Logical points to the device's pixels, but for the move of a widget within its window,
    // which is whole pixels.
    const QTransform toPixels = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    const double scale = toPixels.m11();
    const bool filled = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
                        !painter.testRenderHint(QPainter::Antialiasing) &&
                        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
                        pen.brush().transform().isIdentity() && pen.capStyle() == Qt::FlatCap && !pen.isCosmetic() &&
                        pen.widthF() == 1.0 && toPixels.type() <= QTransform::TxScale && toPixels.m22() == scale &&
                        scale >= 1.0 && scale <= 4.0 && scale == std::floor(scale) && ratio == std::floor(ratio);
    if (!filled) {
        // A line at a time: drawLines would blend the crossings of translucent lines once.
        for (const QLineF &line : lines)
            painter.drawLine(line);
        return;
    }
    QList<QRect> rects;
    rects.reserve(lines.size());
    for (const QLineF &line : lines) {
        const bool horizontal = line.y1() == line.y2();
        // (A line of no length is a pixel or none, as the engine has it.)
        if ((!horizontal && line.x1() != line.x2()) || line.p1() == line.p2()) {
            painter.drawLine(line);
            continue;
        }
        const QRect pixels = linePixels(toPixels.map(line.p1()), toPixels.map(line.p2()), scale, horizontal);
        if (!pixels.isEmpty())
            rects << pixels;
    }
    if (rects.isEmpty())
        return;
    const QColor color = pen.color();
    painter.save();
    painter.setWorldTransform(QTransform());
    for (const QRect &pixels : rects)
        painter.fillRect(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio), color);
    painter.restore();
}

void PlotPainting::drawPolylines(QPainter &painter, const QList<QList<QPointF>> &runs)
{
    constexpr qsizetype PieceSegments = 16;
    const QPen pen = painter.pen();
    const bool inPieces = pen.style() == Qt::SolidLine && pen.joinStyle() == Qt::RoundJoin
        && pen.capStyle() == Qt::FlatCap && !pen.isCosmetic() && pen.widthF() > 0.0
        && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 && painter.opacity() >= 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!inPieces) {
        QPainterPath path;
        for (const QList<QPointF> &run : runs)
            if (run.size() >= 2)
                path.addPolygon(QPolygonF(run));
        painter.drawPath(path);
        return;
    }
    for (const QList<QPointF> &run : runs) {
        for (qsizetype first = 0; first + 1 < run.size(); first += PieceSegments) {
            QPainterPath piece;
            piece.addPolygon(QPolygonF(run.mid(first, PieceSegments + 1)));
            painter.drawPath(piece);
        }
    }
    // The round joins where the pieces meet.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    const qreal radius = pen.widthF() / 2;
    for (const QList<QPointF> &run : runs)
        for (qsizetype joint = PieceSegments; joint + 1 < run.size(); joint += PieceSegments)
            painter.drawEllipse(run[joint], radius, radius);
    painter.restore();
}
