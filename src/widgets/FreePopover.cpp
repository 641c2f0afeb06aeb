/*
 * Places, shows, fades and closes a popover layer inside a window. Displaying picks a placement if
 * asked, puts the arrow tip on the given point, shows the layer and fades it in; closing, whether
 * by call, Escape, loss of focus or deactivation, fades it out and ends in hideNow(), which emits
 * didClose. Both fades go through fadeTo(), so a new one takes over from a running one. m_closing
 * marks the time between a close request and the hide.
 */
#include "widgets/FreePopover.h"

#include "widgets/ApplicationActivity.h"
#include "widgets/YUpGeometry.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

FreePopover::FreePopover(QWidget *contentView, QObject *parent)
    : QObject(parent), m_window(new FreePopoverWindow)
{
    if (contentView)
        m_window->setPopoverContentView(contentView);
    connect(qApp, &QApplication::focusChanged, this, &FreePopover::onFocusChanged);
    // Escape closes it as it closes every other popover.
    connect(m_window, &FreePopoverWindow::cancelRequested, this, &FreePopover::closePopover);
    connect(&ApplicationActivity::shared(), &ApplicationActivity::resignedActive, this, [this] {
        if (m_closesWhenInactive)
            closePopover();
    });
}

// The layer may never have had a parent, so it is deleted here. If its parent window went first
// and took it along, the QPointer is null and the delete does nothing.
FreePopover::~FreePopover()
{
    delete m_window;
}

bool FreePopover::isVisible() const
{
    return m_window && m_window->isVisible();
}

// Works in y-up coordinates, so top() is the lower edge. The first step picks a side in the order
// below, right, left, above, and falls back to below when none fits. The second keeps the popover
// centred on the point or slides it along that side. With a 200 x 100 layer, default look and an
// 800 x 600 window, the point (400, 50) has no room below (50 - 104 - 16 < 0) but has on the right
// (620 < 800), giving 2; centred it would start at -2, so it reaches up instead, giving 6.
int FreePopover::bestPositionInWindow(QWidget *window, const QPointF &p) const
{
    const QRectF s = window ? QRectF(QPointF(0, 0), window->size()) : QRectF();
    const FreePopoverWindowFrame *f = frame();
    const double w = m_window->width() + 2 * f->viewMargin;
    const double h = m_window->height() + 2 * f->viewMargin;
    const double d = f->arrowHeight + f->distance;
    // Space needed between the tip and the nearer corner when the popover is slid: half the arrow
    // plus the rounded corner, 10 + 8 = 18 by default.
    const double e = f->arrowWidth / 2 + (f->drawRoundCornerBesideArrow ? f->cornerRadius : 0);
    // The window is the screen here, so the visible area and the window's frame agree.
    const QRectF &r = s;
    int position = 1;
    if (!(p.y() - h - d < s.top()))
        position = 1;
    else if (!(p.x() + w + d >= s.right()))
        position = 2;
    else if (!(p.x() - w - d < s.left()))
        position = 0;
    else if (p.y() + h + d < s.bottom())
        position = 3;
    if (position == 0 || position == 2) {
        if (r.top() <= p.y() - h / 2) {
            if (r.bottom() <= p.y() + h / 2 && s.top() <= p.y() - h + e)
                position = position == 2 ? 7 : 5;
        } else if (p.y() + h - e < s.bottom()) {
            position = position == 2 ? 6 : 4;
        }
    } else {
        if (r.left() <= p.x() - w / 2) {
            if (r.right() <= p.x() + w / 2 && s.left() <= p.x() - w + e)
                position = position == 1 ? 10 : 8;
        } else if (p.x() + w - e < s.right()) {
            position = position == 1 ? 11 : 9;
        }
    }
    return position;
}

// Does nothing while the popover is visible, which includes the time of its closing fade.
void FreePopover::displayPopoverInWindow(QWidget *window, const QPointF &yUpPoint, bool chooseBestLocation)
{
    if (!m_window || !window || isVisible())
        return;
    // The tip is placed in the parent's coordinates, so the parent has to be right before the
    // move. Reparenting hides a widget; show() below brings it back.
    if (m_window->parentWidget() != window)
        m_window->setParent(window);
    // Must precede moveTipTo(): another placement changes the layer's size and where the tip lies
    // in it.
    if (chooseBestLocation)
        m_window->setPopoverPosition(bestPositionInWindow(window, yUpPoint));
    m_window->moveTipTo(YUpGeometry::flipped(yUpPoint, window->height()));
    m_closing = false;
    m_window->show();
    m_window->raise();
    // Focus starts inside, so that onFocusChanged() can later see it leave and Escape reaches the
    // layer.
    if (QWidget *content = contentView())
        content->setFocus();
    if (m_animates) {
        // fadeTo() starts from the opacity of the effect it finds; without this one it would
        // create its own at 1.0 and nothing would fade in.
        auto *effect = new QGraphicsOpacityEffect(m_window);
        effect->setOpacity(0);
        m_window->setGraphicsEffect(effect);
        fadeTo(1.0);
    }
}

// Without a parent there is no height to flip against, so the point is then used as it stands.
void FreePopover::movePopoverToPoint(const QPointF &yUpPoint)
{
    if (QWidget *parent = m_window ? m_window->parentWidget() : nullptr)
        m_window->moveTipTo(YUpGeometry::flipped(yUpPoint, parent->height()));
    else if (m_window)
        m_window->moveTipTo(yUpPoint);
}

void FreePopover::fadeTo(double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_window->graphicsEffect());
    if (!effect) {
        // A popover without an effect shows whole; a new effect would stand at 0.7. Whole,
        // the effect also draws the popover as it is, without first taking a picture of it
        // (which lays out and walks every widget of the window) in the turn that closes it.
        effect = new QGraphicsOpacityEffect(m_window);
        effect->setOpacity(1.0);
        m_window->setGraphicsEffect(effect);
    }
    // An animation stopped before its end does not emit finished, so the old fade neither hides
    // the popover nor removes the effect the new one goes on using.
    if (m_fade)
        m_fade->stop();
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(FadeMs);
    // Closing during a fade-in at 0.4 runs from 0.4 to 0, without a jump.
    fade->setStartValue(effect->opacity());
    fade->setEndValue(opacity);
    // The effect is the connection's context: once it is deleted, no further value reaches it.
    connect(fade, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &v) { effect->setOpacity(v.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, [this, opacity] {
        if (opacity == 0.0)
            hideNow();
        else if (m_window)
            m_window->setGraphicsEffect(nullptr);
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// m_closing is cleared only after hide(), so a focus change caused by hiding does not start
// another close. The signal comes last, when a slot already finds the popover hidden and its state
// reset.
void FreePopover::hideNow()
{
    if (!m_window)
        return;
    m_window->hide();
    m_window->setGraphicsEffect(nullptr);
    m_closing = false;
    emit didClose();
}

void FreePopover::closePopover()
{
    if (!isVisible())
        return;
    m_closing = true;
    if (m_animates)
        fadeTo(0.0);
    else
        hideNow();
}

// Setting the time to the end applies the last value and emits finished, so a closing popover is
// hidden and didClose sent before this returns.
void FreePopover::finishAnimations()
{
    if (m_fade)
        m_fade->setCurrentTime(m_fade->duration());
}

// Closes only when focus moves from inside to outside; `now` is null when no widget of the
// application has focus, and that counts as outside.
void FreePopover::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!m_closesOnResignKey || !isVisible() || m_closing)
        return;
    const bool wasInside = old && m_window->isAncestorOf(old);
    const bool isInside = now && m_window->isAncestorOf(now);
    if (wasInside && !isInside)
        closePopover();
}

void FreePopover::setBorderColor(const QColor &color)
{
    frame()->borderColor = color;
    frame()->update();
}

void FreePopover::setBackgroundColor(const QColor &color)
{
    frame()->backgroundColor = color;
    frame()->update();
}

void FreePopover::setCornerRadius(double radius)
{
    frame()->cornerRadius = radius;
    frame()->update();
}

void FreePopover::setDrawsArrow(bool on)
{
    frame()->drawsArrow = on;
    frame()->update();
}

// The width enters neither the frame's size nor the tip's position, so a repaint is enough.
void FreePopover::setArrowWidth(double width)
{
    frame()->arrowWidth = width;
    frame()->update();
}

void FreePopover::setDrawRoundCornerBesideArrow(bool on)
{
    frame()->drawRoundCornerBesideArrow = on;
    frame()->update();
}
