/*
 * Paints one stored pixmap over the widget's whole area at a settable opacity; the setters only
 * store their value and schedule a repaint, and paintEvent() does the drawing.
 */
#include "widgets/FadePicture.h"

#include <QPainter>

FadePicture::FadePicture(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FadePicture::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void FadePicture::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void FadePicture::paintEvent(QPaintEvent *)
{
    // Opacity starts at 0, so a picture stays unseen until setOpacity() raises it.
    if (m_picture.isNull() || m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // Stretched while it zooms; at its own size this is a plain copy.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size() != m_picture.deviceIndependentSize().toSize());
    painter.drawPixmap(rect(), m_picture);
}
