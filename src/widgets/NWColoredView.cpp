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
    const QColor under = ground();
    setAttribute(Qt::WA_OpaquePaintEvent, under.isValid() && under.alpha() == 255);
}

QColor NWColoredView::ground() const
{
    if (m_color)
        return *m_color;
    if (!m_windowGround)
        return {};
    // The window fills what no opaque view covers with its background role's brush: only a
    // solid, opaque one can be laid here in its place. A translucent window clears it instead.
    const QWidget *top = window();
    if (top->testAttribute(Qt::WA_TranslucentBackground))
        return {};
    const QBrush brush = top->palette().brush(top->backgroundRole());
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 ? brush.color() : QColor();
}

void NWColoredView::setWindowGround(bool on)
{
    m_windowGround = on;
    updateOpacity();
    update();
}

void NWColoredView::changeEvent(QEvent *event)
{
    // The window's ground follows its palette, and the window it is in.
    if (m_windowGround && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
        updateOpacity();
    QWidget::changeEvent(event);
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
    const QColor under = ground();
    if (!under.isValid() && m_tile.isNull())
        return;
    QPainter painter(this);
    // The brush origin at the window's origin keeps the tiles fixed to the window.
    painter.setBrushOrigin(mapFrom(window(), QPoint(0, 0)));
    m_tile.fill(painter, event->rect(), under);
}
