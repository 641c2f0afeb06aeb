#include "shell/FirstFrameWatch.h"

#include <QEvent>
#include <QWidget>

FirstFrameWatch::FirstFrameWatch(QWidget *window, std::function<void()> painted, QEvent::Type orUpdate)
    : QObject(window)
    , m_window(window)
    , m_painted(std::move(painted))
    , m_orUpdate(orUpdate)
{
    window->installEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    const bool frame = event->type() == QEvent::Paint || (m_orUpdate != QEvent::None && event->type() == m_orUpdate);
    if (watched == m_window && frame && m_painted) {
        m_window->removeEventFilter(this);
        // The frame is painted after the filters have seen its event; the function is called
        // once, and the watch goes in the next turn of the event loop.
        std::function<void()> painted = std::exchange(m_painted, nullptr);
        deleteLater();
        painted();
    }
    return false;
}
