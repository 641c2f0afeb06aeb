/*
 * Lets the gesture recogniser see each event before QWidget does; a handled one is accepted and
 * stops here. Swipes call the virtual goForward() and goBack().
 */
#include "widgets/NWColoredRotationView.h"

#include <QEvent>

NWColoredRotationView::NWColoredRotationView(QWidget *parent)
    : QWidget(parent)
    , m_gestures(this, QStringLiteral("PieRotation"))
{
    m_gestures.setSwipeOutcomes([this] { goForward(); }, [this] { goBack(); });
}

bool NWColoredRotationView::event(QEvent *event)
{
    if (m_gestures.handle(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}
