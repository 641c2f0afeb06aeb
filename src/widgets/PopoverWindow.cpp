#include "widgets/PopoverWindow.h"

#include "platform/PaintOnThisThread.h"
#include "widgets/FadeLayer.h"
#include "widgets/PopoverBackdrop.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverGeometry.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/WidgetTree.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QVariantAnimation>

namespace {

QList<PopoverWindow *> &livePopoverWindows()
{
    static QList<PopoverWindow *> windows;
    return windows;
}

} // namespace

QList<PopoverWindow *> PopoverWindow::within(const QObject *window)
{
    QList<PopoverWindow *> found;
    for (PopoverWindow *layer : livePopoverWindows()) {
        for (const QObject *above = layer->parent(); above; above = above->parent()) {
            if (above == window) {
                found << layer;
                break;
            }
        }
    }
    return found;
}

QList<QPointer<PopoverWindow>> PopoverWindow::guardedWithin(const QObject *window)
{
    QList<QPointer<PopoverWindow>> guarded;
    for (PopoverWindow *layer : within(window))
        guarded << layer;
    return guarded;
}

PopoverWindow::PopoverWindow(QWidget *parent)
    : QWidget(parent)
{
    livePopoverWindows() << this;
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    m_frame = new PopoverWindowFrame(this);
    m_frame->setGeometry(rect());
    // Made before any content view, so that it stays beneath it.
    m_backdrop = new PopoverBackdrop(m_frame);

    m_alphaAnimation = new QVariantAnimation(this);
    m_alphaAnimation->setDuration(kAnimationMs);
    connect(m_alphaAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setAlphaValue(value.toReal()); });
    connect(m_alphaAnimation, &QVariantAnimation::finished, this,
            &PopoverWindow::alphaAnimationDidStop);
    hide();
}

PopoverWindow::~PopoverWindow()
{
    livePopoverWindows().removeOne(this);
    delete m_zoom;
    delete m_fadeLayer;
}

void PopoverWindow::setPopoverContentView(QWidget *view)
{
    if (view == m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = view;
    if (!view)
        return;
    view->setParent(m_frame);
    layoutContent();
    view->show();
}

QRectF PopoverWindow::frameRectForContentRect(const QRectF &content) const
{
    return PopoverGeometry::frameRectForContentRect(content, m_frame->arrowSize().height());
}

QRectF PopoverWindow::contentRectForFrameRect(const QRectF &frame) const
{
    return PopoverGeometry::contentRectForFrameRect(frame, m_frame->arrowSize().height());
}

bool PopoverWindow::isPopoverVisible() const
{
    return m_covered || !isHidden() || (m_zoom && !m_zoom->isHidden());
}

void PopoverWindow::cover()
{
    // A fade still running ends first: a closing popover is then closed, not covered.
    finishAnimations();
    if (m_covered || isHidden())
        return;
    m_covered = true;
    hide();
}

void PopoverWindow::uncover()
{
    if (!m_covered)
        return;
    m_covered = false;
    show();
    raise();
    if (m_fadeLayer && m_fadeLayer->isCovering())
        m_fadeLayer->raise();
}

bool PopoverWindow::isKey() const
{
    return !isHidden() && WidgetTree::contains(this, QApplication::focusWidget());
}

void PopoverWindow::makeKeyAndOrderFront()
{
    // A popover that shows see-through is covered by its layer as it shows, and the layer
    // reads what lies beneath from the window's pixels. What the window waits to paint is
    // painted while the popover is hidden: once it shows, that paint would draw the parts
    // of its tree that ask for a paint as they show among what lies beneath (and take a
    // frame's time to draw the whole editor in the turn it opens).
    m_windowPaintedForShow = isHidden() && m_alpha < 1.0 && parentWidget();
    if (m_windowPaintedForShow)
        FadeLayer::paintWindow(this);
    show();
    m_windowPaintedForShow = false;
    raise();
    if (m_fadeLayer && m_fadeLayer->isCovering())
        m_fadeLayer->raise();
    if (isKey())
        return;
    QWidget *target = nullptr;
    if (m_content) {
        target = m_content->focusWidget();
        if (!target)
            target = WidgetTree::firstTabFocusChild(m_content);
    }
    if (target && WidgetTree::contains(this, target))
        target->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void PopoverWindow::setAlphaValue(qreal alpha)
{
    m_alpha = alpha;
    // A popover out of sight is covered as it shows.
    if (isVisible())
        coverForAlpha(true);
}

void PopoverWindow::coverForAlpha(bool drawBeneath)
{
    // Qt has no opacity for a child widget but through a graphics effect, which repaints the
    // window beneath the popover at every step, and the popover's tree at the first. A layer
    // of two pictures stands over the popover instead while it is see-through.
    const bool seeThrough = m_alpha < 1.0 && parentWidget() && isVisible();
    if (!seeThrough) {
        if (m_fadeLayer && m_fadeLayer->isCovering()) {
            // A fade in that has ended: beneath the layer nothing has been painted since it
            // began, and its picture of what lies there is what the window would paint.
            if (m_alpha >= 1.0 && isVisible() && m_fadeLayer->geometry() == geometry())
                uncoverOverBeneath(m_fadeLayer->beneath());
            else
                m_fadeLayer->uncover();
        }
        return;
    }
    if (!m_fadeLayer)
        m_fadeLayer = new FadeLayer(this);
    if (!m_fadeLayer->isCovering())
        m_fadeLayer->cover(drawBeneath, m_alpha, m_windowPaintedForShow);
    else
        m_fadeLayer->setOpacity(m_alpha);
}

void PopoverWindow::uncoverOverBeneath(const QImage &beneath)
{
    QWidget *top = window();
    if (beneath.isNull() || beneath.deviceIndependentSize().toSize() != size() || top == this) {
        m_fadeLayer->uncover();
        return;
    }
    // Opaque for one paint, made now: the window then leaves what lies beneath the popover as
    // it is, and no picture taken of the popover meanwhile finds it opaque.
    m_beneathOnce = beneath;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_fadeLayer->uncover();
    // On top of the layer gone, now: raised later, the popover would be painted again, and
    // everything beneath it.
    raise();
    top->repaint(QRect(mapTo(top, QPoint(0, 0)), size()));
    m_beneathOnce = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PopoverWindow::paintEvent(QPaintEvent *event)
{
    if (m_beneathOnce.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    platform::PaintOnThisThread::drawImage(painter, QPointF(0, 0), m_beneathOnce, event->region());
}

void PopoverWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fill may have changed while the popover was away.
    m_backdrop->fit(contentRectForFrameRect(QRectF(rect())).toRect());
    // Nothing of the popover is painted yet: the window's pixels beneath it are still those
    // of what it covers.
    coverForAlpha(false);
}

void PopoverWindow::animateAlphaValue(qreal alpha)
{
    m_alphaAnimation->stop();
    {
        // A stopped animation reports its value again for new end points (the new end, for
        // one that had run to its end): the popover would flicker to it and back, and a
        // closing one take its pictures for nothing, before the fade has begun.
        const QSignalBlocker quiet(m_alphaAnimation);
        m_alphaAnimation->setStartValue(m_alpha);
        m_alphaAnimation->setEndValue(alpha);
    }
    m_alphaAnimation->start();
}

void PopoverWindow::presentAnimated()
{
    if (isPopoverVisible() || !m_controller)
        return;
    switch (m_controller->animationType()) {
    case 1:
    case 3:
        presentWithFadeAnimation();
        break;
    case 0:
        presentWithPopAnimation();
        break;
    default:
        break;
    }
}

void PopoverWindow::presentWithFadeAnimation()
{
    setAlphaValue(0);
    makeKeyAndOrderFront();
    animateAlphaValue(1.0);
}

QLabel *PopoverWindow::makeZoomWindow(const QRect &rect)
{
    // A picture of the finished popover, stretched on both axes as the frame animates.
    ensurePolished();
    layoutContent();
    const QPixmap snapshot = grab();
    auto *zoom = new QLabel(parentWidget());
    zoom->setAttribute(Qt::WA_TranslucentBackground);
    zoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    zoom->setScaledContents(true);
    zoom->setPixmap(snapshot);
    zoom->setGeometry(rect);
    auto *effect = new QGraphicsOpacityEffect(zoom);
    effect->setOpacity(0);
    zoom->setGraphicsEffect(effect);
    return zoom;
}

void PopoverWindow::presentWithPopAnimation()
{
    if (!m_controller)
        return;
    const QRectF finalFrame = QRectF(geometry());
    const quint64 direction = m_frame->arrowDirection();
    const QRectF start = m_controller->popoverFrameInWindow(QSizeF(20, 20), direction);
    const QRectF overshoot = m_controller->popoverFrameInWindow(finalFrame.size() * 1.2, direction);

    delete m_zoom;
    m_zoom = makeZoomWindow(start.toRect());
    m_zoom->show();
    m_zoom->raise();

    m_zoomFrameAnimation = new QVariantAnimation(m_zoom);
    m_zoomFrameAnimation->setDuration(kAnimationMs);
    m_zoomFrameAnimation->setKeyValueAt(0, start);
    m_zoomFrameAnimation->setKeyValueAt(0.5, overshoot);
    m_zoomFrameAnimation->setKeyValueAt(1, finalFrame);
    connect(m_zoomFrameAnimation, &QVariantAnimation::valueChanged, m_zoom,
            [zoom = m_zoom](const QVariant &value) { zoom->setGeometry(value.toRectF().toRect()); });
    connect(m_zoomFrameAnimation, &QVariantAnimation::finished, this,
            &PopoverWindow::popAnimationDidStop);

    m_zoomAlphaAnimation = new QVariantAnimation(m_zoom);
    m_zoomAlphaAnimation->setDuration(kAnimationMs);
    m_zoomAlphaAnimation->setStartValue(0.0);
    m_zoomAlphaAnimation->setEndValue(1.0);
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_zoom->graphicsEffect());
    connect(m_zoomAlphaAnimation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant &value) { effect->setOpacity(value.toReal()); });

    m_zoomAlphaAnimation->start();
    m_zoomFrameAnimation->start();
}

void PopoverWindow::popAnimationDidStop()
{
    setAlphaValue(1.0);
    makeKeyAndOrderFront();
    dropZoomWindow();
    if (m_alphaDelegate)
        m_alphaDelegate->animationDidStop(true);
}

void PopoverWindow::dropZoomWindow()
{
    if (!m_zoom)
        return;
    m_zoom->hide();
    m_zoom->deleteLater(); // its animations go with it
    m_zoom = nullptr;
    m_zoomFrameAnimation = nullptr;
    m_zoomAlphaAnimation = nullptr;
}

void PopoverWindow::dismissAnimated()
{
    if (m_zoom) {
        m_zoomFrameAnimation->stop();
        m_zoomAlphaAnimation->stop();
        m_zoomAlphaAnimation->setStartValue(
            static_cast<QGraphicsOpacityEffect *>(m_zoom->graphicsEffect())->opacity());
        m_zoomAlphaAnimation->setEndValue(0.0);
        m_zoomAlphaAnimation->start();
        // The window itself was never shown during the pop; let its fade end the close.
        connect(m_zoomAlphaAnimation, &QVariantAnimation::finished, m_zoom, &QWidget::hide);
    }
    animateAlphaValue(0.0);
}

void PopoverWindow::alphaAnimationDidStop()
{
    if (m_alpha <= 0.0)
        dropZoomWindow();
    if (m_alphaDelegate)
        m_alphaDelegate->animationDidStop(true);
}

void PopoverWindow::finishAnimations()
{
    // Each jump may start nothing new but may end the popover; check before every step.
    if (m_zoomAlphaAnimation && m_zoomAlphaAnimation->state() == QAbstractAnimation::Running)
        m_zoomAlphaAnimation->setCurrentTime(m_zoomAlphaAnimation->duration());
    if (m_zoomFrameAnimation && m_zoomFrameAnimation->state() == QAbstractAnimation::Running)
        m_zoomFrameAnimation->setCurrentTime(m_zoomFrameAnimation->duration());
    if (m_alphaAnimation->state() == QAbstractAnimation::Running)
        m_alphaAnimation->setCurrentTime(m_alphaAnimation->duration());
}

bool PopoverWindow::isAnimating() const
{
    const auto running = [](const QVariantAnimation *a) {
        return a && a->state() == QAbstractAnimation::Running;
    };
    return running(m_alphaAnimation) || running(m_zoomFrameAnimation) || running(m_zoomAlphaAnimation);
}

void PopoverWindow::cancelOperation()
{
    if (m_controller && m_controller->closesWhenEscapeKeyPressed())
        m_controller->closePopover();
}

void PopoverWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        cancelOperation();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
        && pressDefaultButton()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PopoverWindow::pressDefaultButton()
{
    // A popover is no dialog, so Qt gives its default button no key; Return that no field
    // took presses it here, as Return in a dialog does.
    if (!m_content)
        return false;
    for (QPushButton *button : m_content->findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isEnabled() && button->isVisibleTo(this)) {
            button->click();
            return true;
        }
    }
    return false;
}

void PopoverWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    recoverAtNewPlace();
}

void PopoverWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    recoverAtNewPlace();
}

void PopoverWindow::recoverAtNewPlace()
{
    // Moved or resized part-way through a fade: the layer's pictures are taken again there.
    if (!m_fadeLayer || !m_fadeLayer->isCovering())
        return;
    m_fadeLayer->uncover();
    coverForAlpha(true);
}

void PopoverWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_fadeLayer)
        m_fadeLayer->uncover();
}

void PopoverWindow::layoutContent()
{
    m_frame->setGeometry(rect());
    const QRect content = contentRectForFrameRect(QRectF(rect())).toRect();
    m_backdrop->fit(content);
    if (m_content)
        m_content->setGeometry(content);
}
