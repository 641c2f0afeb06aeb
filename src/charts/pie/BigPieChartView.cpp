/*
 * Posts the pie view's size announcements, each after the base class has handled the event that
 * caused it.
 */
#include "charts/pie/BigPieChartView.h"

#include "platform/NotificationCenter.h"

#include <QResizeEvent>

namespace {
void postResized()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("BigPieChartViewResized"));
}
} // namespace

BigPieChartView::BigPieChartView(QWidget *parent)
    : NWColoredRotationView(parent)
{
}

void BigPieChartView::paintEvent(QPaintEvent *event)
{
    NWColoredRotationView::paintEvent(event);
    if (m_initialDraw) {
        // Cleared before the post, so that a paint set off by an observer cannot post again.
        m_initialDraw = false;
        postResized();
    }
}

void BigPieChartView::resizeEvent(QResizeEvent *event)
{
    NWColoredRotationView::resizeEvent(event);
    postResized();
}
