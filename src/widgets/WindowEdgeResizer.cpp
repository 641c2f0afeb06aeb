#include "widgets/WindowEdgeResizer.h"

#include "widgets/AdaptiveTitleBarWindow.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

WindowEdgeResizer::WindowEdgeResizer(QWidget *window)
    : QObject(window), m_window(window)
{
    // The native window exists only once the widget has been created; watch the widget
    // until then.
    window->installEventFilter(this);
    if (window->windowHandle())
        install();
}

void WindowEdgeResizer::install()
{
    if (QWindow *handle = m_window->windowHandle())
        handle->installEventFilter(this);
}

Qt::Edges WindowEdgeResizer::edgesAt(const QPoint &pos, const QSize &size, int border)
{
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return edges;
    if (pos.x() < border)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= size.width() - border)
        edges |= Qt::RightEdge;
    if (pos.y() < border)
        edges |= Qt::TopEdge;
    else if (pos.y() >= size.height() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

QRect WindowEdgeResizer::resizedGeometry(const QRect &start, Qt::Edges edges, const QPoint &delta,
                                         const QSize &minimum, const QSize &maximum)
{
    // Edges are moved as coordinates and then clamped against the fixed opposite edge, so a
    // drag past the minimum stops the edge instead of pushing the whole window along.
    int left = start.left(), right = start.left() + start.width();
    int top = start.top(), bottom = start.top() + start.height();
    const auto clampSpan = [](int moving, int fixed, int direction, int least, int most) {
        const int span = std::clamp((moving - fixed) * direction, least, std::max(least, most));
        return fixed + span * direction;
    };
    if (edges & Qt::LeftEdge)
        left = clampSpan(left + delta.x(), right, -1, minimum.width(), maximum.width());
    else if (edges & Qt::RightEdge)
        right = clampSpan(right + delta.x(), left, 1, minimum.width(), maximum.width());
    if (edges & Qt::TopEdge)
        top = clampSpan(top + delta.y(), bottom, -1, minimum.height(), maximum.height());
    else if (edges & Qt::BottomEdge)
        bottom = clampSpan(bottom + delta.y(), top, 1, minimum.height(), maximum.height());
    return QRect(left, top, right - left, bottom - top);
}

bool WindowEdgeResizer::resizable() const
{
    if (m_window->isMaximized() || m_window->isFullScreen())
        return false;
    if (auto *titled = qobject_cast<AdaptiveTitleBarWindow *>(m_window); titled && titled->windowControlsLocked())
        return false;
    return m_window->minimumSize() != m_window->maximumSize();
}

void WindowEdgeResizer::showCursorFor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;

    if (edges) {
        m_window->setCursor(shape);
        m_cursorSet = true;
    } else if (m_cursorSet) {
        m_window->unsetCursor();
        m_cursorSet = false;
    }
}

bool WindowEdgeResizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            install();
        return false;
    }
    if (watched != m_window->windowHandle())
        return false;

    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (isTracking()) {
            if (!(mouse->buttons() & Qt::LeftButton)) {
                // The release went elsewhere (another window took the grab): stop here.
                m_trackedEdges = {};
                return false;
            }
            // Global positions: the window moves under the pointer when a left or top edge
            // follows it, so positions in the window would drift.
            m_window->setGeometry(resizedGeometry(m_startGeometry, m_trackedEdges,
                                                  mouse->globalPosition().toPoint() - m_pressGlobal,
                                                  m_window->minimumSize(), m_window->maximumSize()));
            return true;
        }
        if (mouse->buttons() == Qt::NoButton)
            showCursorFor(resizable() ? edgesAt(mouse->position().toPoint(), m_window->size())
                                      : Qt::Edges());
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !resizable())
            return false;
        const Qt::Edges edges = edgesAt(mouse->position().toPoint(), m_window->size());
        if (!edges)
            return false;
        if (m_window->windowHandle()->startSystemResize(edges))
            return true;
        // Refused: the resize follows the pointer here. The press is consumed either way, so
        // the widget under the band does not take it as a click or the start of a drag.
        m_trackedEdges = edges;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_startGeometry = m_window->geometry();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!isTracking() || mouse->button() != Qt::LeftButton)
            return false;
        m_trackedEdges = {};
        return true;
    }
    case QEvent::Leave:
        // While a resize is followed, the pointer runs ahead of the edge and may leave.
        if (!isTracking())
            showCursorFor({});
        return false;
    default:
        return false;
    }
}
