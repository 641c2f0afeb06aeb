/*
 * Paints a button in three layers, border, face and title, each over the one before, and turns
 * left-button presses and releases into events. The mouse handlers flip m_selected, which picks
 * the gradient pair for the face, schedule a repaint and then call report(). Since the flag
 * changes first, a receiver that asks isSelected() already gets the new state.
 */
#include "widgets/SubtleButton.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor grey(int level)
{
    return QColor(level, level, level);
}
} // namespace

SubtleButton::SubtleButton(QWidget *parent) : QWidget(parent)
{
    resetGradient();
}

void SubtleButton::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void SubtleButton::setGradientWithStartColor(const QColor &start, const QColor &end)
{
    m_start = start;
    m_end = end;
    update();
}

void SubtleButton::setHighlightGradientWithStartColor(const QColor &start, const QColor &end)
{
    m_highlightStart = start;
    m_highlightEnd = end;
}

void SubtleButton::setFontAttributesWithFont(const QFont &font, const QColor &color, const QColor &shadowColor)
{
    m_font = font;
    m_fontColor = color;
    // This only schedules a paint for later, so the shadow colour assigned after it is still part
    // of that paint.
    update();
    m_fontShadowColor = shadowColor;
}

void SubtleButton::resetGradient()
{
    m_start = grey(233);
    m_end = grey(246);
    m_highlightStart = grey(184);
    m_highlightEnd = grey(228);
    update();
}

QPointF SubtleButton::titleOrigin(const QSizeF &text) const
{
    const double y = height() / 2.0 - text.height() / 2.0;
    // With a width of 100 and a text 40 wide, x is 30 centred, 45 right and 15 left. The setter
    // takes any int, and unknown values fall to the left case.
    switch (m_alignment) {
    case Centred: return {width() / 2.0 - text.width() / 2.0, y};
    case Right: return {width() - text.width() - 15, y};
    default: return {15, y};
    }
}

void SubtleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    // Border: a gradient from bottom to top, inside a rounded rectangle.
    QLinearGradient border(bounds.bottomLeft(), bounds.topLeft());
    border.setColorAt(0, grey(195));
    border.setColorAt(1, grey(210));
    QPainterPath outer;
    outer.addRoundedRect(bounds, 5, 5);
    painter.fillPath(outer, border);

    // Face: inset by 1, and 1 lower at the top, so the border shows 2 points there.
    const QRectF face = bounds.adjusted(1, 2, -1, -1);
    QLinearGradient fill(face.bottomLeft(), face.topLeft());
    fill.setColorAt(0, m_selected ? m_highlightStart : m_start);
    fill.setColorAt(1, m_selected ? m_highlightEnd : m_end);
    QPainterPath inner;
    inner.addRoundedRect(face, 4, 4);
    painter.fillPath(inner, fill);

    QFont font = m_font.value_or(QFont(QStringLiteral("Helvetica"), 17));
    // The 17 given to the constructor counts points; the built-in font is meant in pixels. A font
    // set by the caller keeps its own size.
    if (!m_font)
        font.setPixelSize(17);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(m_title), metrics.height());
    const QPointF origin = titleOrigin(text);
    // drawText() takes a point on the baseline, while titleOrigin() gives the top of the text,
    // hence the added ascent.
    const QPointF baseline(origin.x(), origin.y() + metrics.ascent());
    // The shadow colour only switches the shadow on; the shadow itself is always white.
    if (m_fontColor.isValid() && m_fontShadowColor.isValid()) {
        painter.setPen(Qt::white);
        painter.drawText(baseline + QPointF(0, 0.5), m_title);
    }
    painter.setPen(m_fontColor.isValid() ? m_fontColor : QColor(Qt::black));
    painter.drawText(baseline, m_title);
}

void SubtleButton::report(int type)
{
    // Signal receivers connected directly run before the delegate. The delegate is not owned, so
    // it must outlive the button or be cleared with setDelegate(nullptr).
    emit buttonEvent(type);
    if (m_delegate)
        m_delegate->subtleButtonEvent(type, this);
}

// QWidget's default double-click handler calls this too, so the second click of a double click
// also reports a press.
void SubtleButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_selected = true;
    update();
    report(Pressed);
}

void SubtleButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // No hit test: a release outside the button still ends the press.
    m_selected = false;
    update();
    report(Released);
}
