/*
 * Paints a progress value as a clockwise sweep from the top of the widget. The setters store a
 * value and ask for a repaint, and paintEvent works out the rest from those fields and the current
 * size. The annular flag picks a ring over a track or a white wedge in a bordered disc.
 */
#include "widgets/RoundProgressView.h"

#include "widgets/ProgressHUD.h"

#include "widgets/YUpGeometry.h"

#include <QPainter>
#include <QPainterPath>

RoundProgressView::RoundProgressView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(37, 37);
}

void RoundProgressView::setProgress(float progress)
{
    m_progress = progress;
    update();
}

void RoundProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTint = color;
    update();
}

void RoundProgressView::setBackgroundTintColor(const QColor &color)
{
    m_backgroundTint = color;
    update();
}

void RoundProgressView::setAnnular(bool on)
{
    m_annular = on;
    update();
}

void RoundProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(ProgressHUD::fadeOpacityFor(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    // The y-up plane: 90 degrees is the top, negative sweeps run clockwise.
    painter.setTransform(YUpGeometry::toYDown(h));
    const QPointF centre(w / 2, h / 2);
    // 0.25 gives -90, so the sweep ends at three o'clock.
    const qreal sweep = -360.0 * m_progress;

    if (m_annular) {
        const qreal lineWidth = 5;
        // Half the line width lies outside the radius: at 37 wide it is 16, and 16 + 2.5 just
        // reaches the edge.
        const qreal radius = (w - lineWidth) / 2;
        QPen pen(m_backgroundTint, lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawEllipse(centre, radius, radius);
        QPainterPath arc;
        YUpGeometry::appendArc(arc, centre, radius, 90, sweep);
        // The painter took its own copy of the pen, so the track above keeps the background tint.
        pen.setColor(m_progressTint);
        painter.strokePath(arc, pen);
        return;
    }
    const QRectF circle = QRectF(0, 0, w, h).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(m_progressTint, 2));
    painter.setBrush(m_backgroundTint);
    painter.drawEllipse(circle);
    QPainterPath pie;
    pie.moveTo(centre);
    // The radius matches the disc, which is inset by 2 on each side: 33 / 2 = 16.5 at the default
    // size.
    YUpGeometry::appendArc(pie, centre, (w - 4) / 2, 90, sweep);
    pie.closeSubpath();
    painter.fillPath(pie, Qt::white);
}
