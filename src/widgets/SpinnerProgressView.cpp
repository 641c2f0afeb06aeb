/*
 * Blends white into the area being repainted, ending that painter before QProgressBar starts its
 * own on the widget.
 */
#include "widgets/SpinnerProgressView.h"

#include <QPainter>
#include <QPaintEvent>

void SpinnerProgressView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
        painter.fillRect(event->rect(), Qt::white);
    }
    QProgressBar::paintEvent(event);
}
