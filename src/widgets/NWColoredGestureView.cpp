/*
 * Offers each event to the gesture recogniser first: one it handles is accepted and stops here,
 * any other goes on to NWColoredView. Swipes end in the virtual goForward() and goBack().
 */
#include "widgets/NWColoredGestureView.h"

#include <QEvent>

NWColoredGestureView::NWColoredGestureView(const QString &notificationName, QWidget *parent)
    : NWColoredView(Plain{}, parent)
    , m_gestures(this, notificationName)
{
    m_gestures.setSwipeOutcomes([this] { goForward(); }, [this] { goBack(); });
}

bool NWColoredGestureView::event(QEvent *event)
{
    if (m_gestures.handle(event)) {
        event->accept();
        return true;
    }
    return NWColoredView::event(event);
}
