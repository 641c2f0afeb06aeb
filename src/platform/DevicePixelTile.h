#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QTransform>

class QPainter;

// A tiled image as a painter lays it out at a device pixel ratio other than 1. Qt's raster
// engine then samples the tile through a scaling, pixel by pixel, at every fill: a window
// background at twice the pixels costs several times a plain tiled copy. The tile's pixels as
// the painter samples them over one period of device pixels are made once (again only when
// the ratio or the tile's place on the device changes), and filled from then on as a plain
// tile: the same pixels.
class DevicePixelTile {
public:
    DevicePixelTile() = default;
    explicit DevicePixelTile(const QImage &tile);

    const QImage &tile() const { return m_tile; }
    bool isNull() const { return m_tile.isNull(); }

    // Fills `rect` (the painter's coordinates) with the tile laid from the painter's brush
    // origin, as QBrush(tile) fills it, in bands kept on this thread. With a `ground` colour,
    // the rectangle is filled with that colour first and the tile laid over it; an opaque
    // ground is laid into the device pixels once, so that each fill copies opaque pixels
    // rather than blending a translucent tile over the colour anew.
    void fill(QPainter &painter, const QRectF &rect, const QColor &ground = QColor());

private:
    QImage m_tile;
    // The tile in device pixels, its period's first pixel at the device's origin; made for
    // `m_madeFor` (the painter's scale, and where the tile's origin falls in a period).
    QImage m_devicePixels;
    QTransform m_madeFor;
    // The opaque ground laid under the tile in `m_devicePixels` (invalid: none).
    QColor m_madeOn;
};
