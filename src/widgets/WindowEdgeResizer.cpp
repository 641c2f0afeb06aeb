#include "widgets/WindowEdgeResizer.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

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

bool WindowEdgeResizer::resizable() const
{
    if (m_window->isMaximized() || m_window->isFullScreen())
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
        // Consumed only when the window system took the resize over; otherwise the press
        // goes on to the widget below as usual.
        return m_window->windowHandle()->startSystemResize(edges);
    }
    case QEvent::Leave:
        showCursorFor({});
        return false;
    default:
        return false;
    }
}
