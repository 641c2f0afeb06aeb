#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

// The styles the plots, axes and labels are drawn with. Plain values.

struct LineStyle {
    double width = 1.0;
    QColor color = Qt::black;
    QList<qreal> dashPattern; // lengths in points; empty: a solid line

    bool isVisible() const { return width > 0.0 && color.alpha() > 0; }
};

struct TextStyle {
    QString fontFamily = QStringLiteral("DejaVu Sans");
    QFont::Weight weight = QFont::Light;
    double fontSize = 12.0;
    QColor color = Qt::black;

    QFont font() const;
    // The font for `text`: font(), at the regular weight where the light face lacks a
    // character of it (FontCoverage).
    QFont fontFor(const QString &text) const;
};

// A fill: a plain colour, a two-colour linear gradient at an angle (degrees, 0 left to
// right, -90 top to bottom), a two-colour radial gradient from the middle of the filled
// bounds to the edge of the circle inscribed in them, or a tiled image. A gradient's colours
// stand at their positions (0 to 1 along it) and stay plain before the first and after the
// second.
struct Fill {
    enum class Kind { None, Color, Gradient, RadialGradient, Image };
    Kind kind = Kind::None;
    QColor color;
    QColor gradientBegin;
    QColor gradientEnd;
    double gradientAngle = 0.0;
    QImage image;
    double gradientBeginPosition = 0.0;
    double gradientEndPosition = 1.0;

    static Fill fromColor(const QColor &c) { return {Kind::Color, c, {}, {}, 0.0, {}}; }
    static Fill fromGradient(const QColor &begin, const QColor &end, double angle)
    {
        return {Kind::Gradient, {}, begin, end, angle, {}};
    }
    static Fill fromRadialGradient(const QColor &begin, double beginPosition, const QColor &end, double endPosition)
    {
        return {Kind::RadialGradient, {}, begin, end, 0.0, {}, beginPosition, endPosition};
    }
    static Fill fromImage(const QImage &tile) { return {Kind::Image, {}, {}, {}, 0.0, tile}; }
    bool isNone() const { return kind == Kind::None; }
};

// A shadow drawn under text: the text again in `color`, moved by `offset` (y-up points). A
// transparent colour draws none.
struct Shadow {
    QPointF offset;
    QColor color = Qt::transparent;

    bool isVisible() const { return color.alpha() > 0; }
};

// A point symbol: an ellipse of `size` (no symbol at 0) filled and outlined.
struct PlotSymbol {
    QSizeF size = {0.0, 0.0};
    Fill fill = Fill::fromColor(Qt::white);
    LineStyle lineStyle;

    bool isVisible() const { return size.width() > 0.0 && size.height() > 0.0; }
};
