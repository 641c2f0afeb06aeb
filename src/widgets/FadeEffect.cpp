/*
 * Draws nothing at opacity 0, the live source at 1, and in between one kept picture of it.
 */
#include "widgets/FadeEffect.h"

#include <QPainter>
#include <algorithm>

FadeEffect::FadeEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void FadeEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void FadeEffect::dropPicture()
{
    m_picture = QPixmap();
}

void FadeEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0)
        return;
    if (m_opacity >= 1.0) {
        drawSource(painter);
        return;
    }
    if (m_picture.isNull() || painter->worldTransform() != m_pictureTransform) {
        m_pictureTransform = painter->worldTransform();
        m_picture = sourcePixmap(Qt::DeviceCoordinates, &m_offset, QGraphicsEffect::NoPad);
        if (m_picture.isNull())
            return;
    }
    painter->save();
    painter->setOpacity(m_opacity);
    // The picture and its offset are in device coordinates, so the painter's transform must not
    // apply a second time.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(m_offset, m_picture);
    painter->restore();
}

void FadeEffect::sourceChanged(ChangeFlags flags)
{
    // A plain repaint of the source (SourceInvalidated) keeps the picture, so changed content
    // needs a call to dropPicture to show during a fade.
    if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
        dropPicture();
}
