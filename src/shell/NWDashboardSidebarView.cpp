#include "shell/NWDashboardSidebarView.h"

#include "widgets/NoiseTexture.h"

#include <QPaintEvent>
#include <QPainter>

NWDashboardSidebarView::NWDashboardSidebarView(QWidget *parent)
    : QWidget(parent), m_backgroundColor(QColor::fromRgbF(0.1568627450980392f, 0.1568627450980392f,
                                                          0.1568627450980392f, 1.0f))
{
    setObjectName(QStringLiteral("nwSidebar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NWDashboardSidebarView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void NWDashboardSidebarView::setNoiseAlpha(double alpha)
{
    m_noiseAlpha = alpha;
    update();
}

void NWDashboardSidebarView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_backgroundColor);
    if (m_noiseAlpha <= 0.0)
        return;
    // The widget kit's process-wide grain, added in lighter mode.
    NoiseTexture::drawNoise(p, rect(), m_noiseAlpha, NoiseTexture::PlusLighter);
}
