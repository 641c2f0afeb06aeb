#include "widgets/NWColoredView.h"

#include "widgets/StuccoTexture.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

namespace {
QImage loadTile(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Patterns made in code rather than shipped as files.
    if (name == QLatin1String("Stucco_50"))
        return StuccoTexture::tile();
    for (const char *suffix : {".png", ".svg", ""}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(path)) {
            QImage image(path);
            if (!image.isNull())
                return image;
        }
    }
    return {};
}
} // namespace

NWColoredView::NWColoredView(QWidget *parent)
    : QWidget(parent)
    , m_color(QColor(Qt::white))
{
    updateOpacity();
}

NWColoredView::NWColoredView(Plain, QWidget *parent)
    : QWidget(parent)
{
}

void NWColoredView::setBackgroundColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    updateOpacity();
    update();
}

void NWColoredView::updateOpacity()
{
    // An opaque colour covers the whole view: what lies under it (the window's own ground)
    // need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, m_color && m_color->alpha() == 255);
}

void NWColoredView::setBackgroundImageName(const QString &name)
{
    m_imageName = name;
    m_tile = DevicePixelTile(loadTile(name));
    update();
}

void NWColoredView::setBackgroundTile(const QImage &tile)
{
    m_tile = DevicePixelTile(tile);
    update();
}

void NWColoredView::paintEvent(QPaintEvent *event)
{
    if (!m_color && m_tile.isNull())
        return;
    QPainter painter(this);
    // The brush origin at the window's origin keeps the tiles fixed to the window.
    painter.setBrushOrigin(mapFrom(window(), QPoint(0, 0)));
    m_tile.fill(painter, event->rect(), m_color.value_or(QColor()));
}
