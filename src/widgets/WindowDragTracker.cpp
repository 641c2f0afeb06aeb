/*
 * Turns a press, moves and a release into a window move. Moves count only after an accepted press,
 * and their offsets add up until either axis reaches the threshold.
 */
#include "widgets/WindowDragTracker.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

bool WindowDragTracker::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    QWidget *window = m_area->window();
    // A window that fills the screen is not dragged, so the press is left unused.
    if (window->isMaximized() || window->isFullScreen())
        return false;
    m_tracking = true;
    m_handedOver = false;
    m_last = event->globalPosition().toPoint();
    m_accumulated = {};
    return true;
}

bool WindowDragTracker::move(QMouseEvent *event)
{
    if (!m_tracking || !(event->buttons() & Qt::LeftButton))
        return false;
    if (m_handedOver)
        return true;
    const QPoint global = event->globalPosition().toPoint();
    m_accumulated += global - m_last;
    m_last = global;
    // With a threshold of 3, steps of 1 and 2 to the right are held back, then applied together as
    // 3.
    if (std::abs(m_accumulated.x()) < m_threshold && std::abs(m_accumulated.y()) < m_threshold)
        return true;

    QWidget *window = m_area->window();
    if (QWindow *handle = window->windowHandle(); handle && handle->startSystemMove()) {
        // The window system now follows the pointer until the button is released.
        m_handedOver = true;
        m_tracking = false;
        return true;
    }
    window->move(window->pos() + m_accumulated);
    // Cleared once applied, or the next step would move the window by it again.
    m_accumulated = {};
    return true;
}

bool WindowDragTracker::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return false;
    m_tracking = false;
    return true;
}
