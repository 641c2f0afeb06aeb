/*
 * Paints the palette's window colour, then for two of the materials a half-transparent veil over
 * it, so the result still follows the palette.
 */
#include "widgets/VisualEffectView.h"

#include <QPainter>

VisualEffectView::VisualEffectView(QWidget *parent)
    : QWidget(parent)
{
}

void VisualEffectView::setMaterial(int material)
{
    // An unchanged material costs no repaint.
    if (m_material == material)
        return;
    m_material = material;
    update();
}

void VisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (m_material == Light)
        p.fillRect(rect(), QColor(255, 255, 255, 150));
    else if (m_material == Dark)
        p.fillRect(rect(), QColor(20, 20, 22, 190));
}
