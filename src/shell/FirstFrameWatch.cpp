#include "shell/FirstFrameWatch.h"

#include <QEvent>
#include <QWidget>

FirstFrameWatch::FirstFrameWatch(QWidget *window, std::function<void()> painted)
    : QObject(window)
    , m_window(window)
    , m_painted(std::move(painted))
{
    window->installEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Paint && m_painted) {
        m_window->removeEventFilter(this);
        // The frame is painted after the filters have seen its event; the function is called
        // once, and the watch goes in the next turn of the event loop.
        std::function<void()> painted = std::exchange(m_painted, nullptr);
        deleteLater();
        painted();
    }
    return false;
}
