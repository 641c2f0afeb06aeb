#include "widgets/ScrollBarPictures.h"

#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/PaintOnThisThread.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QStyle>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

bool onWholePixels(const QRectF &pixels)
{
    const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    return whole(pixels.x()) && whole(pixels.y()) && whole(pixels.width()) && whole(pixels.height());
}

bool onApplicationThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void ScrollBarPictures::draw(const QStyle &style, const QStyleOptionSlider &option, QPainter &painter,
                             const QWidget *widget)
{
    const QTransform toPixels = painter.deviceTransform();
    const qreal ratio = toPixels.m11();
    QPaintEngine *engine = painter.paintEngine();
    const bool keepable = !option.rect.isEmpty() && engine && engine->type() == QPaintEngine::Raster &&
                          onApplicationThread() && toPixels.type() <= QTransform::TxScale && ratio > 0 &&
                          qFuzzyCompare(ratio, toPixels.m22()) && painter.opacity() == 1.0 &&
                          painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                          !style.styleHint(QStyle::SH_ScrollBar_Transient, &option, widget);
    const QRectF pixels = keepable ? toPixels.mapRect(QRectF(option.rect)) : QRectF();
    // The style's lines reach a little past the bar's edges; a bar's own widget clips them,
    // and only a painting so confined to the bar is laid from a picture of it.
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    const bool confined = (!clip.isEmpty() && pixels.toAlignedRect().contains(clip.boundingRect())) ||
                          (painter.hasClipping() && QRectF(option.rect).contains(painter.clipBoundingRect()));
    if (!keepable || !onWholePixels(pixels) || !confined) {
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, widget);
        return;
    }
    const PainterState state{painter.renderHints(), painter.pen(), painter.brush(), painter.font(),
                             painter.layoutDirection()};
    const QByteArray key = keyOf(option, state, ratio);
    const QImage *picture = find(key);
    if (!picture) {
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, widget);
        QStyleOptionSlider atOrigin(option);
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        want(Wanted{key, atOrigin, state, ratio, &style, widget, widget != nullptr});
        return;
    }
    // Laid only where the painting reaches (the engine's clip, in device pixels), a rectangle
    // at a time: under a clip of several rectangles the engine would blend the picture's rows
    // on its thread pool.
    QRegion reach(option.rect);
    if (!clip.isEmpty()) {
        const QTransform toLogical = toPixels.inverted();
        QRegion logical;
        for (const QRect &part : clip)
            logical += toLogical.mapRect(QRectF(part)).toAlignedRect();
        reach &= logical;
    }
    platform::PaintOnThisThread::drawImage(painter, QPointF(option.rect.topLeft()), *picture, reach);
}

qsizetype ScrollBarPictures::keptBytes() const
{
    qsizetype bytes = 0;
    for (const Kept &kept : m_kept)
        bytes += kept.picture.sizeInBytes();
    return bytes;
}

QByteArray ScrollBarPictures::keyOf(const QStyleOptionSlider &option, const PainterState &state, qreal ratio)
{
    // Everything of the option and the painter the style's drawing of a bar reads, but its
    // place.
    const qint64 fields[] = {option.rect.width(),
                             option.rect.height(),
                             qRound64(ratio * 1e6),
                             qint64(option.state),
                             qint64(option.direction),
                             qint64(option.subControls),
                             qint64(option.activeSubControls),
                             qint64(option.orientation),
                             option.minimum,
                             option.maximum,
                             option.sliderPosition,
                             option.sliderValue,
                             option.singleStep,
                             option.pageStep,
                             option.upsideDown,
                             qint64(option.palette.cacheKey()),
                             qint64(state.hints),
                             qint64(state.pen.color().rgba64()),
                             qRound64(state.pen.widthF() * 1e6),
                             qint64(state.pen.style()),
                             qint64(state.brush.color().rgba64()),
                             qint64(state.brush.style()),
                             qint64(state.direction)};
    return QByteArray(reinterpret_cast<const char *>(fields), sizeof fields) + state.font.key().toUtf8();
}

const QImage *ScrollBarPictures::find(const QByteArray &key)
{
    const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &kept) { return kept.key == key; });
    if (found == m_kept.end())
        return nullptr;
    std::rotate(m_kept.begin(), found, found + 1);
    return &m_kept.front().picture;
}

void ScrollBarPictures::want(Wanted wanted)
{
    // A bar's latest state stands for it: one scrolled through a file wants only where it
    // came to rest.
    std::erase_if(m_wanted, [&](const Wanted &earlier) {
        return earlier.key == wanted.key || (wanted.hadWidget && earlier.widget == wanted.widget);
    });
    m_wanted.insert(m_wanted.begin(), std::move(wanted));
    if (m_wanted.size() > WantedAtMost)
        m_wanted.resize(WantedAtMost);
    if (!m_making) {
        m_making = true;
        platform::IdleTurns::run(&m_maker, [this] { return makeNext(); });
    }
}

bool ScrollBarPictures::makeNext()
{
    while (!m_wanted.empty()) {
        const Wanted wanted = std::move(m_wanted.front());
        m_wanted.erase(m_wanted.begin());
        // A bar whose widget is gone, or has a size of its own by now (a drag goes through
        // many), would not be laid again.
        if (!wanted.style || (wanted.hadWidget && (!wanted.widget || wanted.widget->size() != wanted.option.rect.size())))
            continue;
        if (find(wanted.key))
            continue;
        // Kept long, the picture lives apart from the heap's room for the window's images.
        QImage picture = platform::ImageMemory::apart(
            QSize(qRound(wanted.option.rect.width() * wanted.ratio), qRound(wanted.option.rect.height() * wanted.ratio)),
            QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            continue;
        picture.setDevicePixelRatio(wanted.ratio);
        picture.fill(Qt::transparent);
        {
            // The painter as the bar's own painting handed it to the style.
            QPainter onPicture(&picture);
            onPicture.setRenderHints(wanted.state.hints);
            onPicture.setPen(wanted.state.pen);
            onPicture.setBrush(wanted.state.brush);
            onPicture.setFont(wanted.state.font);
            onPicture.setLayoutDirection(wanted.state.direction);
            wanted.style->drawComplexControl(QStyle::CC_ScrollBar, &wanted.option, &onPicture, wanted.widget);
        }
        m_kept.insert(m_kept.begin(), Kept{wanted.key, std::move(picture)});
        // The oldest go beyond the bound; the one just made always stays.
        qsizetype bytes = 0;
        std::size_t keep = 0;
        while (keep < m_kept.size()) {
            bytes += m_kept[keep].picture.sizeInBytes();
            if (keep > 0 && bytes > KeptBytes)
                break;
            ++keep;
        }
        m_kept.erase(m_kept.begin() + std::ptrdiff_t(keep), m_kept.end());
        break;
    }
    // One picture a turn, and then the work other jobs wait to do ahead comes first: the next
    // picture queues behind them.
    m_making = !m_wanted.empty();
    if (m_making)
        platform::IdleTurns::run(&m_maker, [this] { return makeNext(); });
    return false;
}
