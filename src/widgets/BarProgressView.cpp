/*
 * Draws progress as a capsule-shaped bar. The setters store a value and ask for a repaint;
 * paintEvent() then layers the remaining colour, the outline and the filled part, whose shape
 * fillPath() works out from size and progress alone.
 */
#include "widgets/BarProgressView.h"

#include "widgets/ProgressHUD.h"

#include <QPainter>

BarProgressView::BarProgressView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(120, 20);
}

void BarProgressView::setProgress(float progress)
{
    m_progress = progress;
    update();
}

void BarProgressView::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void BarProgressView::setProgressRemainingColor(const QColor &color)
{
    m_remainingColor = color;
    update();
}

void BarProgressView::setProgressColor(const QColor &color)
{
    m_progressColor = color;
    update();
}

QPainterPath BarProgressView::capsule(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath BarProgressView::fillPath(const QSizeF &size, float progress)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal r = h / 2 - 4; // the outline's end radius less 2
    const qreal amount = progress * w;
    if (amount <= 0 || r <= 0)
        return QPainterPath();
    // At 120 by 20, r is 6 and the inner capsule spans x from 4 to 116. A progress of 0.05 gives
    // an amount of 6, which reach raises to 10, the whole left cap; 0.5 gives 60, a straight cut
    // across the bar. Above 1 the clip covers the whole inner capsule.
    const QRectF inner(4, 4, w - 8, h - 8);
    // Before the left cap is full the whole cap shows, so that any progress is visible.
    const qreal reach = std::max(amount, 4 + r);
    QPainterPath clip;
    clip.addRect(QRectF(0, 0, reach, h));
    return capsule(inner).intersected(clip);
}

void BarProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(ProgressHUD::fadeOpacityFor(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = capsule(QRectF(2, 2, width() - 4, height() - 4));
    painter.fillPath(outline, m_remainingColor);
    painter.strokePath(outline, QPen(m_lineColor, 2));
    painter.fillPath(fillPath(QSizeF(size()), m_progress), m_progressColor);
}
