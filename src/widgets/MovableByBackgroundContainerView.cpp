/*
 * Offers each mouse event to the drag tracker first and hands it to QWidget's own handler only
 * when the tracker returns false.
 */
#include "widgets/MovableByBackgroundContainerView.h"

#include <QMouseEvent>

MovableByBackgroundContainerView::MovableByBackgroundContainerView(QWidget *parent)
    : QWidget(parent), m_drag(this)
{
    // Starting value, which setMouseDragDetectionThreshold() can replace later.
    m_drag.setThreshold(1.0);
}

void MovableByBackgroundContainerView::mousePressEvent(QMouseEvent *event)
{
    if (!m_drag.press(event))
        QWidget::mousePressEvent(event);
}

void MovableByBackgroundContainerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag.move(event))
        QWidget::mouseMoveEvent(event);
}

void MovableByBackgroundContainerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.release(event))
        QWidget::mouseReleaseEvent(event);
}
