#include "widgets/FadeLayer.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>
#include <algorithm>

FadeLayer::FadeLayer(QWidget *faded)
    : QWidget(faded->parentWidget())
    , m_faded(faded)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FadeLayer::cover(bool fadedOnScreen, qreal opacity)
{
    if (!m_faded || !m_faded->parentWidget())
        return;
    if (parentWidget() != m_faded->parentWidget())
        setParent(m_faded->parentWidget());
    setGeometry(m_faded->geometry());
    m_beneath = fadedOnScreen ? QImage() : readBeneath();
    if (m_beneath.isNull())
        m_beneath = drawBeneath();
    m_picture = QImage();
    m_opacity = -1;
    setOpacity(opacity);
    show();
    raise();
}

void FadeLayer::uncover()
{
    hide();
    m_beneath = QImage();
    m_picture = QImage();
}

void FadeLayer::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    if (m_opacity > 0 && m_picture.isNull() && m_faded) {
        // Drawn once for the whole fade: the widget's tree does not change while it fades.
        m_picture = emptyPicture();
        m_faded->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    update();
}

QImage FadeLayer::emptyPicture() const
{
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

QImage FadeLayer::readBeneath() const
{
    // The window's own pixels, as last painted: nothing of the faded widget is among them.
    QWidget *top = window();
    QBackingStore *store = top->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QImage();
    const auto *pixels = static_cast<const QImage *>(device);
    const qreal ratio = pixels->devicePixelRatio();
    const QRect place(mapTo(top, QPoint(0, 0)), size());
    const QRect source((QPointF(place.topLeft()) * ratio).toPoint(), place.size() * ratio);
    if (pixels->isNull() || !pixels->rect().contains(source))
        return QImage();
    QImage beneath = pixels->copy(source);
    beneath.setDevicePixelRatio(ratio);
    return beneath;
}

QImage FadeLayer::drawBeneath() const
{
    // The parent's background, then each of its other shown children under this place, in
    // their order from the bottom up; the faded widget and this layer left out.
    QImage beneath = emptyPicture();
    QWidget *parent = parentWidget();
    const QRect place = geometry();
    parent->render(&beneath, QPoint(), QRegion(place), QWidget::DrawWindowBackground);
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child == this || child == m_faded || child->isWindow() || child->isHidden())
            continue;
        const QRect overlap = child->geometry() & place;
        if (overlap.isEmpty())
            continue;
        child->render(&beneath, overlap.topLeft() - place.topLeft(), QRegion(overlap.translated(-child->pos())),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return beneath;
}

void FadeLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_beneath);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_opacity > 0 && !m_picture.isNull()) {
        painter.setOpacity(m_opacity);
        painter.drawImage(0, 0, m_picture);
    }
}
