#include "platform/WindowLiveResize.h"

#include <QEvent>
#include <QWidget>

namespace platform {

WindowLiveResize::WindowLiveResize(QWidget *window)
    : QObject(window)
{
    setObjectName(QStringLiteral("windowLiveResize"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowLiveResize::settled);
    window->installEventFilter(this);
}

WindowLiveResize *WindowLiveResize::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    if (auto *tracker = window->findChild<WindowLiveResize *>(QStringLiteral("windowLiveResize"),
                                                             Qt::FindDirectChildrenOnly))
        return tracker;
    return new WindowLiveResize(window);
}

bool WindowLiveResize::eventFilter(QObject *watched, QEvent *event)
{
    // Only a window already on the screen is dragged; the sizes it takes before showing
    // (its saved frame, its layout) are no drag.
    if (event->type() == QEvent::Resize && static_cast<QWidget *>(watched)->isVisible())
        m_settle.start();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
