/*
 * Draws a titled group box and keeps its contents margins in step with the border and title.
 * Setters that affect the space taken recompute the margins, while the purely visual ones only ask
 * for a repaint. The title is measured first, then placed in a y-up plane, and the tab is built
 * around that rectangle. paintEvent flips the result back to widget coordinates and layers
 * background, noise, tab, outline and text in that order.
 */
#include "widgets/RoundedBox.h"

#include "widgets/NoiseTexture.h"
#include "widgets/YUpGeometry.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kTitleInset = 4;      // from the border to the title
constexpr qreal kTitleCellPadding = 4; // the title cell's own room round its text
constexpr qreal kContentPadding = 6;  // children's distance from the border

// Whole points towards zero, as the tab's corners have always been placed.
qreal trunc32(qreal value)
{
    // Drops the fraction, so 12.7 becomes 12 and -0.5 becomes 0; the value has to fit a qint32.
    return qreal(qint32(value));
}
} // namespace

RoundedBox::RoundedBox(QWidget *parent)
    : QWidget(parent)
{
    m_titleFont = QApplication::font();
    m_titleFont.setBold(true);
    m_titleFont.setPixelSize(11);
    // The font must be complete by now, because the top margin is measured from it.
    updateMargins();
}

RoundedBox::RoundedBox(const QString &title, QWidget *parent)
    : RoundedBox(parent)
{
    setTitle(title);
}

void RoundedBox::setTitle(const QString &title)
{
    m_title = title;
    updateMargins();
    update();
}

void RoundedBox::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    updateMargins();
    update();
}

void RoundedBox::setBorderWidth(double width)
{
    m_borderWidth = width;
    updateMargins();
    update();
}

void RoundedBox::setBorderRadius(double radius)
{
    m_borderRadius = radius;
    update();
}

void RoundedBox::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void RoundedBox::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void RoundedBox::setGradientStartColor(const QColor &color)
{
    // An invalid colour stays invalid here, and paintEvent swaps in transparent for it.
    m_gradientStart = color.isValid() ? color.toRgb() : QColor();
    // With the flat fill showing nothing visible changes; switching the gradient on repaints with
    // the stored colour.
    if (m_drawsGradient)
        update();
}

void RoundedBox::setGradientEndColor(const QColor &color)
{
    m_gradientEnd = color.isValid() ? color.toRgb() : QColor();
    if (m_drawsGradient)
        update();
}

void RoundedBox::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    if (!m_drawsGradient)
        update();
}

void RoundedBox::setDrawsFullTitleBar(bool on)
{
    m_drawsFullTitleBar = on;
    update();
}

void RoundedBox::setSelected(bool on)
{
    m_selected = on;
    update();
}

void RoundedBox::setDrawsGradientBackground(bool on)
{
    m_drawsGradient = on;
    update();
}

void RoundedBox::setDrawsTitle(bool on)
{
    m_drawsTitle = on;
    updateMargins();
}

void RoundedBox::setNoiseOpacity(double opacity)
{
    m_noiseOpacity = opacity;
    update();
}

// ---- geometry ----

QSizeF RoundedBox::titleCellSize() const
{
    if (m_title.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(m_titleFont);
    // Capped so that a long title keeps its inset at both ends; the text is elided to fit when
    // painted.
    const qreal textWidth = std::min(metrics.horizontalAdvance(m_title) + kTitleCellPadding,
                                     qreal(width()) - 2 * kTitleInset);
    // A widget narrower than 8 would give a negative width, so that becomes 0.
    return QSizeF(std::max<qreal>(0, textWidth), metrics.height());
}

QRectF RoundedBox::titleRectYUp() const
{
    const QSizeF cell = titleCellSize();
    const qreal w = m_borderWidth;
    // In y-up terms y is the lower edge. With a height of 100, a border of 2 and a 14 high cell,
    // the title spans 82 to 96, one border width below the inner edge of the border.
    return QRectF(w + kTitleInset, height() - cell.height() - 2 * w, cell.width() + 2 * w, cell.height());
}

QRectF RoundedBox::titleRect() const
{
    return YUpGeometry::flipped(titleRectYUp(), height());
}

void RoundedBox::updateMargins()
{
    // Rounded up so that a fractional border never eats into the padding; the default border gives
    // 2 + 6 = 8.
    const int side = int(std::ceil(m_borderWidth + kContentPadding));
    // With a title 14 high and a border of 2, the top margin is 14 + 4 + 6 = 24. Without a visible
    // title it equals the other sides.
    const int top = m_drawsTitle && !m_title.isEmpty()
        ? int(std::ceil(QFontMetricsF(m_titleFont).height() + 2 * m_borderWidth + kContentPadding))
        : side;
    setContentsMargins(side, top, side, side);
}

QPainterPath RoundedBox::titlePathWithinRect(const QRectF &box, float radius, const QRectF &title) const
{
    // y-up: QRectF::top() is the lower edge.
    const qreal left = trunc32(box.x());
    const qreal top = trunc32(box.y() + box.height());
    // Mirrors the gap above the title below it: with the box top at 99 and the title from 82 to
    // 96, the gap is 3 and the tab ends at 79.
    const qreal bottom = trunc32(title.y() - (top - (title.y() + title.height())));
    QPainterPath path;
    path.moveTo(left, bottom);
    if (box.width() - title.width() >= 20 && !m_drawsFullTitleBar) {
        // The left inset is repeated on the right: box x 1, title x 6 and title width 54 give 1 +
        // 54 + 10 = 65.
        const qreal right = trunc32(left + title.width() + 2 * (title.x() - box.x()));
        YUpGeometry::appendArcThroughCorner(path, QPointF(right, bottom), QPointF(right, top), radius);
        path.lineTo(right, top);
    } else {
        const qreal right = box.x() + box.width();
        path.lineTo(right, bottom);
        // The second point only sets the direction in which the arc leaves the corner, here
        // leftwards along the top edge.
        YUpGeometry::appendArcThroughCorner(path, QPointF(right, top), QPointF(right - box.width() / 2, top), radius);
    }
    YUpGeometry::appendArcThroughCorner(path, QPointF(left, top), QPointF(left, bottom), radius);
    path.closeSubpath();
    return path;
}

// ---- drawing ----

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = m_borderWidth;
    // A stroke is centred on its path, so insetting by half the border keeps it inside the widget:
    // a border of 2 covers 0 to 2.
    const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    QPainterPath outline;
    outline.addRoundedRect(r, m_borderRadius, m_borderRadius);

    if (m_drawsGradient) {
        // The start colour at the bottom edge, the end colour at the top.
        QLinearGradient gradient(QPointF(r.left(), r.bottom()), QPointF(r.left(), r.top()));
        gradient.setColorAt(0, m_gradientStart.isValid() ? m_gradientStart : QColor(Qt::transparent));
        gradient.setColorAt(1, m_gradientEnd.isValid() ? m_gradientEnd : QColor(Qt::transparent));
        painter.fillPath(outline, gradient);
    } else {
        painter.fillPath(outline, m_backgroundColor);
    }
    if (m_noiseOpacity > 0)
        NoiseTexture::drawNoise(painter, QRectF(rect()), m_noiseOpacity, NoiseTexture::Screen);

    // The Active group is named outright, so the highlight does not change when the window loses
    // focus.
    const QColor ink = m_selected ? palette().color(QPalette::Active, QPalette::Highlight) : m_borderColor;
    if (m_drawsTitle) {
        const QRectF boxYUp = YUpGeometry::flipped(r, height());
        // The path is built y-up from a flipped box and mapped back, so the bounds stored below
        // are in widget coordinates.
        const QPainterPath tab = YUpGeometry::toYDown(height()).map(
            titlePathWithinRect(boxYUp, float(m_borderRadius), titleRectYUp()));
        painter.fillPath(tab, ink);
        m_titlePathRect = tab.boundingRect();
    }
    // A QPen of width 0 would still draw a one pixel line, so no border means no stroke at all.
    if (w > 0)
        painter.strokePath(outline, QPen(ink, w));
    if (m_drawsTitle && !m_title.isEmpty()) {
        const QRectF text = titleRect().adjusted(kTitleCellPadding / 2, 0, 0, 0);
        painter.setFont(m_titleFont);
        painter.setPen(m_titleColor);
        // An uncapped cell is wider than its text even after the 2 taken off the left, so the
        // ellipsis appears only when titleCellSize had to cut the width.
        const QString shown = QFontMetricsF(m_titleFont).elidedText(m_title, Qt::ElideRight, text.width());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}
