#include "shell/NWDashboardSidebarView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>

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

const QImage &NWDashboardSidebarView::noiseImage()
{
    // Random grey levels tinted like a monochrome filter's default (grey 0.6); a fixed
    // seed keeps the grain the same from run to run.
    static const QImage image = [] {
        QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator random(0x5EEDu);
        for (int y = 0; y < tile.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                const int level = int(random.bounded(256) * 0.6);
                line[x] = qRgba(level, level, level, 255);
            }
        }
        return tile;
    }();
    return image;
}

void NWDashboardSidebarView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_backgroundColor);
    if (m_noiseAlpha <= 0.0)
        return;
    p.setOpacity(m_noiseAlpha);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    static const QPixmap tile = QPixmap::fromImage(noiseImage());
    p.drawTiledPixmap(rect(), tile);
}
