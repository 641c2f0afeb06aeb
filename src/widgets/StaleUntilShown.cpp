#include "widgets/StaleUntilShown.h"

#include <QEvent>
#include <QWidget>

StaleUntilShown::StaleUntilShown(QWidget *page, std::function<void()> update)
    : QObject(page)
    , m_page(page)
    , m_update(std::move(update))
{
    page->installEventFilter(this);
}

void StaleUntilShown::changed()
{
    if (!m_page->isVisible() && m_page->window()->isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    m_update();
}

bool StaleUntilShown::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the show before the page does, and the page paints after both.
    if (watched == m_page && event->type() == QEvent::Show && m_stale) {
        m_stale = false;
        m_update();
    }
    return QObject::eventFilter(watched, event);
}
