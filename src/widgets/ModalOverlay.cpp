/*
 * Puts the content inside a newly made background widget over a window and slides or fades it in
 * and out. showInWindow() fixes the window's size and runs a transition that ends in afterShow();
 * close() runs the way back and ends in afterClose(), which detaches the content, deletes the
 * background and restores the window's size limits. Without animation both ends are reached within
 * the same call. m_transition holds the current animation, which close() and finishAnimations()
 * can jump to its end, and the event filter keeps the background fitted to the window.
 */
#include "widgets/ModalOverlay.h"

#include "platform/NotificationCenter.h"
#include "widgets/AdaptiveTitleBarWindow.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

// The background that fills the covered area; a click on it may close the overlay.
class OverlayView : public QWidget {
public:
    OverlayView(ModalOverlay *overlay, QWidget *parent) : QWidget(parent), m_overlay(overlay)
    {
        setObjectName(QStringLiteral("modalOverlay"));
        setAttribute(Qt::WA_NoMousePropagation);
    }
    QBrush brush;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), brush);
    }
    // The empty body leaves the press accepted, where QWidget's own handler would ignore it.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release that the content ignored arrives here too, and childAt() then finds the
        // content, so only a release over bare background closes. It goes through performClose(),
        // which lets the delegate refuse.
        if (m_overlay->shouldCloseWhenClickOnBackground() && childAt(event->position().toPoint()) == nullptr)
            m_overlay->performClose();
    }

private:
    ModalOverlay *m_overlay;
};

ModalOverlay::ModalOverlay(QObject *parent) : QObject(parent), m_background(QColor(0, 0, 0, 102)) {}

ModalOverlay::~ModalOverlay()
{
    // Deleting the overlay deletes its children, so the content is detached first and outlives
    // this object without a parent.
    if (m_content && m_overlay)
        m_content->setParent(nullptr);
    delete m_overlay;
}

void ModalOverlay::post(const char *name)
{
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), platform::notificationObject(this));
}

QWidget *ModalOverlay::overlayView() const
{
    return m_overlay;
}

void ModalOverlay::setBackgroundColor(const QBrush &brush)
{
    m_background = brush;
    if (m_overlay) {
        m_overlay->brush = brush;
        m_overlay->update();
    }
}

void ModalOverlay::setContentView(QWidget *view)
{
    if (view == m_content)
        return;
    QWidget *old = m_content;
    m_content = view;
    if (m_overlay && view) {
        view->setParent(m_overlay);
        view->setGeometry(m_overlay->rect());
        view->show();
    }
    if (old && m_overlay)
        old->hide();
}

QRect ModalOverlay::coveredRect() const
{
    if (!m_parentWindow)
        return {};
    if (!m_overlayTitleBar) {
        if (auto *window = qobject_cast<AdaptiveTitleBarWindow *>(m_parentWindow.data())) {
            // From the content area's top left to the window's bottom right: while the
            // window resizes, its content area has not been laid out to the new size yet.
            const QPoint topLeft = window->contentView()->mapTo(window, QPoint(0, 0));
            // A window of 800 by 600 whose content area starts at (0, 38) gives a rectangle at (0,
            // 38) of 800 by 562. qMax keeps the size from going negative when the window is
            // smaller than that offset.
            return QRect(topLeft, QSize(qMax(0, window->width() - topLeft.x()), qMax(0, window->height() - topLeft.y())));
        }
    }
    return m_parentWindow->rect();
}

// Widget y grows downwards, so the top side is the negative one: for an overlay of 800 by 562,
// direction 1 gives (0, -562) and direction 4 gives (800, 0). Other values give no offset, which
// leaves the opacity change as the whole transition.
QPoint ModalOverlay::offscreenOffset(bool appearing) const
{
    const QSize size = m_overlay ? m_overlay->size() : QSize();
    // Appearing, the content pushes in from its side; leaving, it goes back out there.
    switch (m_direction) {
    case 1: return QPoint(0, -size.height());
    case 2: return QPoint(0, size.height());
    case 3: return QPoint(-size.width(), 0);
    case 4: return QPoint(size.width(), 0);
    default: (void)appearing; return QPoint();
    }
}

void ModalOverlay::showInWindow(QWidget *window)
{
    // m_shown stays true until afterClose(), so a call during the closing transition is ignored as
    // well.
    if (m_shown)
        return;
    if (!window)
        throw ModalOverlayError("NSInvalidArgumentException", "window is nil");
    if (!m_content)
        throw ModalOverlayError("NSInternalInconsistencyException", "contentViewController.view is nil");
    post("ModalOverlayWillShowNotification");
    if (m_delegate)
        m_delegate->modalOverlayWillShow(this);

    m_parentWindow = window;
    m_shown = true;
    // Equal limits mean the window already had a fixed size; they are then left alone both here
    // and in afterClose().
    m_wasResizable = window->minimumSize() != window->maximumSize();
    if (m_wasResizable) {
        m_savedMinimum = window->minimumSize();
        m_savedMaximum = window->maximumSize();
        window->setFixedSize(window->size());
    }
    delete m_overlay;
    m_overlay = new OverlayView(this, window);
    m_overlay->brush = m_background;
    // coveredRect() reads m_parentWindow, so the window must be stored before this.
    m_overlay->setGeometry(coveredRect());
    window->installEventFilter(this);
    // Changing the parent hides a widget, hence the show() on the content further down.
    m_content->setParent(m_overlay);
    m_content->setGeometry(m_overlay->rect());
    m_overlay->show();
    m_overlay->raise();
    m_content->show();

    if (!m_animates) {
        afterShow();
    } else {
        auto *effect = new QGraphicsOpacityEffect(m_overlay);
        effect->setOpacity(0);
        m_overlay->setGraphicsEffect(effect);
        const QPoint start = offscreenOffset(true);
        m_content->move(start);
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(TransitionMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, effect, start](const QVariant &value) {
            const double progress = value.toDouble();
            // The overlay owns its effect and deletes it when another is set, so the captured
            // pointer is used only while it is still the installed one. Doubling makes the overlay
            // opaque half way: progress 0.3 gives 0.6, and from 0.5 on it is 1.0.
            if (m_overlay && m_overlay->graphicsEffect() == effect)
                effect->setOpacity(qMin(1.0, progress * 2));
            if (m_content)
                m_content->move(QPointF(QPointF(start) * (1.0 - progress)).toPoint());
        });
        // Removing the effect deletes it and lets the overlay paint directly again; the move
        // settles the content exactly in the corner before anyone is told it has been shown.
        connect(animation, &QVariantAnimation::finished, this, [this] {
            if (m_overlay)
                m_overlay->setGraphicsEffect(nullptr);
            if (m_content)
                m_content->move(0, 0);
            afterShow();
        });
        m_transition = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_content->setFocus();
}

void ModalOverlay::afterShow()
{
    post("ModalOverlayDidShowNotification");
    if (m_delegate)
        m_delegate->modalOverlayDidShow(this);
}

void ModalOverlay::close()
{
    if (!m_shown)
        return;
    if (m_transition) {
        // A close during a transition: the transition ends first, so that the will and
        // did notifications stay in pairs.
        m_transition->setCurrentTime(m_transition->duration());
        // A second close during the closing slide has just finished that slide.
        if (!m_shown)
            return;
    }
    post("ModalOverlayWillCloseNotification");
    if (m_delegate)
        m_delegate->modalOverlayWillClose(this);
    m_closing = true;
    // The overlay is a child of the window and is destroyed with it; nothing is left to animate
    // then, and the close finishes at once.
    if (!m_animates || !m_overlay) {
        afterClose();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_overlay);
    m_overlay->setGraphicsEffect(effect);
    const QPoint end = offscreenOffset(false);
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(TransitionMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The opacity falls evenly here, without the doubling used on the way in: at progress 0.5 the
    // overlay is half transparent and the content half way out, at (0, -281) for an end of (0,
    // -562).
    connect(animation, &QVariantAnimation::valueChanged, this, [this, effect, end](const QVariant &value) {
        const double progress = value.toDouble();
        if (m_overlay && m_overlay->graphicsEffect() == effect)
            effect->setOpacity(1.0 - progress);
        if (m_content)
            m_content->move(QPointF(QPointF(end) * progress).toPoint());
    });
    connect(animation, &QVariantAnimation::finished, this, [this] { afterClose(); });
    m_transition = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModalOverlay::afterClose()
{
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    // Must come before the overlay is deleted, or the content would be deleted along with it as
    // its child.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
    delete m_overlay;
    if (m_wasResizable && m_parentWindow) {
        m_parentWindow->setMinimumSize(m_savedMinimum);
        m_parentWindow->setMaximumSize(m_savedMaximum);
    }
    // Both flags are cleared before the notification, so whoever hears it already finds isShown()
    // false.
    m_shown = false;
    m_closing = false;
    post("ModalOverlayDidCloseNotification");
    if (m_delegate)
        m_delegate->modalOverlayDidClose(this);
}

void ModalOverlay::performClose()
{
    if (m_delegate && !m_delegate->modalOverlayShouldClose(this))
        return;
    close();
}

// Reaching the end stops the animation, which emits finished synchronously: afterShow() or
// afterClose() has run when this returns.
void ModalOverlay::finishAnimations()
{
    if (m_transition)
        m_transition->setCurrentTime(m_transition->duration());
}

QList<QPointF> ModalOverlay::shakePath(const QRectF &frame)
{
    // A frame at x 100 and 400 wide gives a = 6, so x runs 100, 94, 106, 94, 106 and so on back to
    // 100: 22 points with the start and the end.
    const double a = 0.015 * frame.width();
    QList<QPointF> path{frame.topLeft()};
    for (int i = 0; i < 10; ++i)
        path << QPointF(frame.x() - a, frame.y()) << QPointF(frame.x() + a, frame.y());
    path << frame.topLeft();
    return path;
}

void ModalOverlay::shake()
{
    auto *content = dynamic_cast<ModalOverlayContent *>(m_content.data());
    QWidget *view = content ? content->lockView() : nullptr;
    if (!view)
        return;
    const QList<QPointF> path = shakePath(QRectF(view->geometry()));
    auto *animation = new QVariantAnimation(view);
    animation->setDuration(ShakeMs);
    QVariantAnimation::KeyValues keys;
    // Spreads the points evenly over the keys 0 to 1, the range the animation requires. With 22
    // points there are 21 steps, about 14 ms each in a 300 ms shake.
    for (qsizetype i = 0; i < path.size(); ++i)
        keys << qMakePair(qreal(i) / qreal(path.size() - 1), QVariant(path.at(i)));
    animation->setKeyValues(keys);
    QPointer<QWidget> target(view);
    // Sideways only: the view may be laid out anew meanwhile (a hint line appears under it
    // and it grows), and keeps the height it is given then.
    connect(animation, &QVariantAnimation::valueChanged, view, [target](const QVariant &value) {
        if (target)
            target->move(qRound(value.toPointF().x()), target->y());
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parentWindow && event->type() == QEvent::Resize && m_overlay) {
        m_overlay->setGeometry(coveredRect());
        // During a transition the animation owns the content's position, so only its size follows
        // the window; setting the full geometry would make it jump to its final place.
        if (m_content && !m_transition)
            m_content->setGeometry(m_overlay->rect());
        else if (m_content)
            m_content->resize(m_overlay->size());
    }
    return QObject::eventFilter(watched, event);
}
