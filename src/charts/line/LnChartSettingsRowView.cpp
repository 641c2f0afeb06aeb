#include "charts/line/LnChartSettingsRowView.h"

#include <QHoverEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {
// A colour fading in from the left and out to the right: transparent, colour, colour,
// transparent at 0, 0.35, 0.65 and 1.
QLinearGradient fadingGradient(const QRectF &rect, const QColor &color)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    QColor clear = color;
    clear.setAlpha(0);
    g.setColorAt(0.0, clear);
    g.setColorAt(0.35, color);
    g.setColorAt(0.65, color);
    g.setColorAt(1.0, clear);
    return g;
}
} // namespace

LnChartSettingsRowView::LnChartSettingsRowView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void LnChartSettingsRowView::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    update();
}

void LnChartSettingsRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void LnChartSettingsRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_mouseInside)
        painter.fillRect(rect(), fadingGradient(rect(), QColor::fromRgbF(0.99f, 0.99f, 0.8f, 0.35f)));
    painter.fillRect(separatorRect(), fadingGradient(separatorRect(), QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f)));
    if (m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.3f));
        painter.setPen(QColor::fromRgbF(0.65f, 0.65f, 0.65f, 0.01f));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 1.0, 1.0);
    }
}

void LnChartSettingsRowView::enterEvent(QEnterEvent *event)
{
    setMouseInside(true);
    QWidget::enterEvent(event);
}

void LnChartSettingsRowView::leaveEvent(QEvent *event)
{
    setMouseInside(false);
    QWidget::leaveEvent(event);
}

bool LnChartSettingsRowView::event(QEvent *event)
{
    // The pointer may leave over a content widget laid over the row, or the list may scroll
    // the row away under a still pointer; no leave event comes then. The hover events say
    // where the pointer really is.
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        setMouseInside(rect().contains(static_cast<QHoverEvent *>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setMouseInside(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LnChartSettingsRowView::hideEvent(QHideEvent *event)
{
    setMouseInside(false);
    QWidget::hideEvent(event);
}
