#include "shell/NWDashboardSidebarView.h"

#include "platform/PaintOnThisThread.h"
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
    if (m_noiseAlpha <= 0.0) {
        p.fillRect(event->rect(), m_backgroundColor);
        return;
    }
    // The widget kit's process-wide grain, added in lighter mode, one grain pixel to a device
    // pixel from the view's corner. Over an opaque colour, on a device the painter only moves
    // and scales evenly, the colour with its grain is the same on every tile of device pixels.
    const QTransform toDevice = p.deviceTransform();
    const double ratio = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() != ratio || ratio <= 0.0 || m_backgroundColor.alpha() != 255 ||
        p.opacity() != 1.0) {
        p.fillRect(event->rect(), m_backgroundColor);
        NoiseTexture::drawNoise(p, rect(), m_noiseAlpha, NoiseTexture::PlusLighter);
        return;
    }
    if (m_grained.isNull() || m_grained.devicePixelRatio() != ratio || m_grainedColor != m_backgroundColor ||
        m_grainedAlpha != m_noiseAlpha) {
        // Opaque pixels in an opaque format: the engine copies them as they are.
        QImage grained = NoiseTexture::colorWithNoise(m_backgroundColor, m_noiseAlpha, NoiseTexture::PlusLighter)
                             .textureImage()
                             .convertToFormat(QImage::Format_RGB32);
        grained.setDevicePixelRatio(ratio);
        m_grained = grained;
        m_grainedColor = m_backgroundColor;
        m_grainedAlpha = m_noiseAlpha;
    }
    platform::PaintOnThisThread::fillRect(p, event->rect(), QBrush(m_grained));
}
