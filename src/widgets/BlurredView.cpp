/*
 * Paints a filtered picture of the window area behind the view. Changes of place, size or filter,
 * and paints of watched widgets that overlap the view, go through scheduleRefresh(), which folds
 * requests into one refresh on the event loop. That refresh renders the backdrop, saturates it,
 * blurs it and keeps the result in m_filtered for paintEvent() to draw under the tint. m_rendering
 * marks the time the window is being rendered for this, so that the view's own paint and its event
 * filter stay out of it.
 */
#include "widgets/BlurredView.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <cmath>
#include <vector>

BlurredView::BlurredView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BlurredView::~BlurredView()
{
    // A widget destroyed in the meantime has left a null pointer here, so the filter is taken off
    // living widgets only.
    for (const QPointer<QWidget> &widget : m_watched)
        if (widget)
            widget->removeEventFilter(this);
}

void BlurredView::setBlurRadius(float radius)
{
    m_blurRadius = radius;
    scheduleRefresh();
}

void BlurredView::setSaturationFactor(float factor)
{
    m_saturation = factor;
    scheduleRefresh();
}

void BlurredView::setTintColor(const QColor &color)
{
    m_tint = color;
    // The tint is laid over the kept picture at paint time, so a repaint is enough and nothing is
    // filtered again.
    update();
}

QImage BlurredView::saturated(const QImage &source, float factor)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const double r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Rec. 709 luminance, the weights colour controls use.
            const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // Moves each channel away from the luminance l by the factor: 1 keeps the pixel, 0
            // makes it grey. With factor 2, (200, 100, 100) has l = 121.26, so red becomes 278.74
            // and is held at 255, while green and blue become 79.
            auto channel = [&](double c) { return qBound(0, int(std::lround(l + factor * (c - l))), 255); };
            line[x] = qRgba(channel(r), channel(g), channel(b), qAlpha(p));
        }
    }
    return image;
}

QImage BlurredView::blurred(const QImage &source, float radius)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (radius <= 0 || image.isNull())
        return image;
    // The kernel is cut off three standard deviations from its centre: a radius of 20 gives a
    // reach of 60 and 121 weights.
    const int reach = int(std::ceil(radius * 3));
    std::vector<double> kernel(2 * reach + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[i + reach] = std::exp(-(i * i) / (2.0 * radius * radius));
    // The weights are scaled to sum to 1, which makes up for the cut-off tails: a flat area keeps
    // its colour, and no channel can leave 0 to 255.
    for (double &k : kernel)
        k /= sum;
    const int w = image.width(), h = image.height();
    // Separable: rows, then columns; edges repeat their last pixel.
    auto pass = [&](const QImage &in, bool horizontal) {
        QImage out(in.size(), QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto *target = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                double a = 0, r = 0, g = 0, b = 0;
                for (int i = -reach; i <= reach; ++i) {
                    const int sx = horizontal ? qBound(0, x + i, w - 1) : x;
                    const int sy = horizontal ? y : qBound(0, y + i, h - 1);
                    const QRgb p = reinterpret_cast<const QRgb *>(in.constScanLine(sy))[sx];
                    const double k = kernel[i + reach];
                    a += k * qAlpha(p); r += k * qRed(p); g += k * qGreen(p); b += k * qBlue(p);
                }
                target[x] = qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)), int(std::lround(a)));
            }
        }
        return out;
    };
    return pass(pass(image, true), false);
}

QImage BlurredView::backdrop()
{
    QWidget *top = window();
    const qreal ratio = devicePixelRatioF();
    // The picture is held in device pixels; with the ratio set on it, painting still works in the
    // widget's own coordinates.
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(top->palette().color(QPalette::Window));
    if (top == this)
        return image;
    // The window is rendered without this view; the paints that rendering causes behind
    // it must not ask for another redraw.
    // While rendering, this view's own paint does nothing, so the picture holds what lies
    // behind it.
    m_rendering = true;
    // An opaque view would be cut out of the region its parent paints.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The region is given in the top-level widget's coordinates, and render() puts its top left
    // corner at the image's origin.
    const QPoint origin = mapTo(top, QPoint(0, 0));
    top->render(&image, QPoint(0, 0), QRegion(QRect(origin, size())),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_rendering = false;
    return image;
}

void BlurredView::refreshBackdrop()
{
    m_refreshQueued = false;
    const QImage behind = backdrop();
    const qreal ratio = behind.devicePixelRatio();
    // The radius is in widget units but the picture in device pixels: a radius of 20 at ratio 2
    // blurs by 40 pixels.
    m_filtered = blurred(saturated(behind, m_saturation), float(m_blurRadius * ratio));
    m_filtered.setDevicePixelRatio(ratio);
    update();
}

void BlurredView::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Never from inside a paint: rendering the window there would paint recursively.
    QTimer::singleShot(0, this, &BlurredView::refreshBackdrop);
}

void BlurredView::paintEvent(QPaintEvent *)
{
    if (m_rendering)
        return;
    QPainter painter(this);
    // The same multiplication as in backdrop(), so both sides round alike at fractional ratios. A
    // picture of the wrong size is still drawn below until the refresh replaces it.
    if (m_filtered.isNull() || m_filtered.size() != size() * m_filtered.devicePixelRatio())
        scheduleRefresh();
    if (!m_filtered.isNull())
        painter.drawImage(QPoint(0, 0), m_filtered);
    if (m_tint.isValid())
        painter.fillRect(rect(), m_tint);
}

void BlurredView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    scheduleRefresh();
}

void BlurredView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleRefresh();
}

void BlurredView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list is rebuilt at each show, as the window's widgets may have changed since the last
    // one.
    watchBackdrop();
    scheduleRefresh();
}

void BlurredView::watchBackdrop()
{
    for (const QPointer<QWidget> &widget : m_watched)
        if (widget)
            widget->removeEventFilter(this);
    m_watched.clear();
    // Every widget that can lie behind: the ancestors and what they hold, other than this.
    QWidget *top = window();
    if (top == this)
        return;
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    m_watched << top;
    // The view's own children lie in front of it, so their repaints leave the backdrop as it is.
    for (QWidget *widget : all)
        if (widget != this && !isAncestorOf(widget))
            m_watched << widget;
    for (const QPointer<QWidget> &widget : m_watched)
        widget->installEventFilter(this);
}

bool BlurredView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_rendering && event->type() == QEvent::Paint) {
        auto *widget = static_cast<QWidget *>(watched);
        // Both rectangles are brought into window coordinates. A widget at (10, 50) painting its
        // top 20 rows covers y 50 to 69, which meets a view starting at y 60 if they also overlap
        // sideways.
        const QRect ours(mapTo(window(), QPoint(0, 0)), size());
        // The region a parent paints leaves this (opaque) view out, so its bounds are what
        // tells whether the change lies behind the view.
        const QRect painted = static_cast<QPaintEvent *>(event)
                                  ->region()
                                  .boundingRect()
                                  .translated(widget->mapTo(window(), QPoint(0, 0)));
        if (painted.intersects(ours))
            scheduleRefresh();
    }
    // The base filter lets the event through, so the watched widget still paints itself.
    return QWidget::eventFilter(watched, event);
}
