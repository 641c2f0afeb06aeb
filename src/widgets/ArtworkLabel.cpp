/*
 * Keeps the icon and its size, so that the pixmap can be rendered afresh when the artwork is set
 * or the palette changes.
 */
#include "widgets/ArtworkLabel.h"

#include "widgets/NamedColors.h"
#include "widgets/ReversedInk.h"

#include <QEvent>

ArtworkLabel::ArtworkLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ArtworkLabel::setArtwork(const QIcon &artwork, const QSize &size)
{
    m_artwork = artwork;
    m_size = size;
    showArtwork();
}

void ArtworkLabel::showArtwork()
{
    // A palette change may come before any artwork is set; a null icon leaves the current pixmap
    // alone.
    if (m_artwork.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    setPixmap(NamedColors::isDark(this) ? ReversedInk::of(m_artwork, m_size, ratio) : m_artwork.pixmap(m_size, ratio));
}

void ArtworkLabel::changeEvent(QEvent *event)
{
    if (NamedColors::isPaletteChange(event))
        showArtwork();
    QLabel::changeEvent(event);
}
