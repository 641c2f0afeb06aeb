/*
 * Paints one image clipped to a rounded well and moves pictures in and out by drag and drop.
 * m_shown is what is painted and dragged out, m_avImage what the owner reads back, and
 * setAVImage() updates both. A drop runs through imageFromMimeData() and setAVImage() before
 * imageDropped() is emitted. A left press arms m_pressed, which a drag or the release uses up, so
 * one press cannot give both a drag and a click.
 */
#include "widgets/AvatarImageView.h"

#include "widgets/ImageStateButton.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage placeholderImage()
{
    // Rendered on first use and then shared by the views.
    static const QImage image = ImageStateButton::image(QStringLiteral("EmptyImage")).pixmap(128, 128).toImage();
    return image;
}

} // namespace

AvatarImageView::AvatarImageView(QWidget *parent)
    : QWidget(parent), m_shown(placeholderImage())
{
}

void AvatarImageView::setAVImage(const QImage &image, bool clear)
{
    // A null image leaves m_avImage null while m_shown gets the placeholder, so the two can differ
    // even when `clear` is false.
    m_avImage = clear ? QImage() : image;
    // One picture at a time: the new one replaces the old rather than piling on top.
    m_shown = image.isNull() ? placeholderImage() : image;
    update();
}

void AvatarImageView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void AvatarImageView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void AvatarImageView::setAllowDrop(bool allow)
{
    m_allowDrop = allow;
    setAcceptDrops(allow);
}

void AvatarImageView::setHighlight(bool on)
{
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

void AvatarImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // Corners of half the width: a square view is a circle.
    const qreal radius = bounds.width() / 2;
    QPainterPath well;
    well.addRoundedRect(bounds, radius, radius);
    painter.save();
    painter.setClipPath(well);
    if (!m_shown.isNull()) {
        // The picture covers the well and the clip cuts the overhang: 200 x 100 in a 50 x 50 view
        // becomes 100 x 50 and loses 25 on either side.
        const QSizeF scaled = QSizeF(m_shown.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(bounds.center().x() - scaled.width() / 2, bounds.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, m_shown);
    }
    // A pen is centred on its path and the clip removes the outer half, so twice the width leaves
    // m_borderWidth visible. This has to happen before restore() drops the clip.
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        // Drawn inside the well, as a layer's border is.
        painter.strokePath(well, QPen(m_borderColor, m_borderWidth * 2));
    }
    painter.restore();
    if (m_highlight) {
        painter.setPen(QPen(Qt::gray, 5));
        painter.setBrush(Qt::NoBrush);
        // Half of the 5 wide pen falls on each side of the line, so an inset of 2.5 keeps the
        // whole frame inside the widget.
        painter.drawRect(bounds.adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

QImage AvatarImageView::imageFromMimeData(const QMimeData *data)
{
    if (!data)
        return QImage();
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        QImageReader reader(path);
        if (reader.canRead()) {
            const QSize size = reader.size();
            // Bounding by the picture's own size prevents enlargement: 50 x 50 stays as it is,
            // while 400 x 280 is read at 100 x 70. Without a size reported ahead, the picture is
            // read unscaled.
            if (size.isValid())
                reader.setScaledSize(size.scaled(QSize(100, 140).boundedTo(size), Qt::KeepAspectRatio));
            const QImage picture = reader.read();
            if (!picture.isNull())
                return picture;
        }
        // The loop ends at the first local file even when it cannot be read as a picture; later
        // files are not tried.
        return QFileIconProvider().icon(QFileInfo(path)).pixmap(128, 128).toImage();
    }
    return QImage();
}

void AvatarImageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_allowDrop)
        return;
    const QMimeData *data = event->mimeData();
    // Only the kind of data is checked here. Decoding waits for the drop, where a null result
    // leaves the picture unchanged.
    const bool usable = data && (data->hasImage() || data->hasUrls());
    if (usable && (event->possibleActions() & Qt::CopyAction)) {
        setHighlight(true);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void AvatarImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHighlight(false);
    QWidget::dragLeaveEvent(event);
}

void AvatarImageView::dropEvent(QDropEvent *event)
{
    setHighlight(false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Our own picture dropped back on us changes nothing.
    if (event->source() == this)
        return;
    const QImage image = imageFromMimeData(event->mimeData());
    if (image.isNull())
        return;
    // The dropped picture is kept, so avImage() already returns it when imageDropped() is emitted.
    setAVImage(image, false);
    emit imageDropped();
}

QMimeData *AvatarImageView::makeDragData() const
{
    auto *data = new QMimeData;
    data->setImageData(m_shown);
    return data;
}

void AvatarImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void AvatarImageView::mouseMoveEvent(QMouseEvent *event)
{
    // Below the drag distance the press stays armed, so a small movement of the hand still ends as
    // a click.
    if (!m_pressed || !m_allowDrag
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Disarmed before exec(), which does not return until the drag is over, so that no later move
    // or release acts on this press.
    m_pressed = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    drag->setPixmap(QPixmap::fromImage(m_shown.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->setHotSpot(QPoint(16, 16));
    drag->exec(Qt::CopyAction);
}

void AvatarImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Saved before the flag is cleared. The release is tested against the rectangle, so the
    // corners outside the round well count as inside.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
