/*
 * Fills the widget with one colour and lays the grain over it. The setters repaint only on a real
 * change. The gradient views share paintFlat() and paintNoise(), and the latter has to come after
 * the fill, since it blends with the pixels already there.
 */
#include "widgets/NoiseView.h"

#include "widgets/NoiseTexture.h"

#include <QPainter>

NoiseView::NoiseView(QWidget *parent)
    : QWidget(parent)
{
}

void NoiseView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void NoiseView::setNoiseOpacity(double opacity)
{
    if (opacity == m_noiseOpacity)
        return;
    m_noiseOpacity = opacity;
    update();
}

void NoiseView::setNoiseBlendMode(int mode)
{
    if (mode == m_noiseBlendMode)
        return;
    m_noiseBlendMode = mode;
    update();
}

void NoiseView::paintFlat(QPainter &painter)
{
    painter.fillRect(rect(), m_backgroundColor);
    paintNoise(painter);
}

void NoiseView::paintNoise(QPainter &painter, const QColor &otherFill)
{
    // A fill drawn through a translucent painter left the pixels under it showing.
    const bool opaque = m_backgroundColor.alpha() == 255 && (!otherFill.isValid() || otherFill.alpha() == 255) &&
                        painter.opacity() >= 1.0;
    // Beneath::Opaque is a promise about those pixels: given over translucent ones, the ready tile
    // would no longer match the real blend, so a doubtful case passes Anything.
    NoiseTexture::drawNoise(painter, QRectF(rect()), m_noiseOpacity, m_noiseBlendMode,
                            opaque ? NoiseTexture::Beneath::Opaque : NoiseTexture::Beneath::Anything);
}

void NoiseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFlat(painter);
}
