#include "widgets/PopoverController.h"

#include "widgets/ApplicationActivity.h"
#include "widgets/PopoverGeometry.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/WidgetTree.h"
#include "widgets/YUpGeometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QVariantAnimation>

PopoverController::PopoverController(QObject *parent)
    : QObject(parent)
{
    initialise();
}

PopoverController::PopoverController(QWidget *contentView, QObject *parent)
    : QObject(parent)
{
    initialise();
    setContentView(contentView);
}

PopoverController::~PopoverController()
{
    removeObservers();
    if (m_window) {
        m_window->setPopoverController(nullptr);
        m_window->setAlphaAnimationDelegate(nullptr);
        delete m_window;
    }
}

void PopoverController::initialise()
{
    m_window = new PopoverWindow;
    m_window->setPopoverController(this);
    setColor(QColor::fromRgbF(0.94f, 0.94f, 0.94f, 0.92f));
    setBorderColor(QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.92f));
    setBorderWidth(1.0);
    setCornerRadius(4.0);
    setArrowSize(QSizeF(23, 12));
    if (m_presetBorderRole)
        m_window->frameView()->setColorRoles(QPalette::Base, *m_presetBorderRole);
}

// ---- presets ----

void PopoverController::applyPreset(QPalette::ColorRole border, bool esc, bool resign, bool inactive)
{
    m_presetBorderRole = border;
    if (m_window)
        m_window->frameView()->setColorRoles(QPalette::Base, border);
    setBorderWidth(2.0);
    setAnimationType(3);
    m_closesOnEscape = esc;
    m_closesOnResignKey = resign;
    m_closesWhenInactive = inactive;
}

void PopoverController::setDefaultPropertiesItemEdit()
{
    applyPreset(QPalette::Midlight, true, false, false);
}

void PopoverController::setDefaultPropertiesItemWarning()
{
    applyPreset(QPalette::Highlight, true, true, true);
}

void PopoverController::setDefaultProperties(bool closesOnEscape, bool closesOnResignKey,
                                             bool closesWhenInactive)
{
    applyPreset(QPalette::Midlight, closesOnEscape,
                closesOnResignKey, closesWhenInactive);
}

PopoverController *PopoverController::createItemEdit(QWidget *content, QObject *parent)
{
    auto *controller = new PopoverController(content, parent);
    controller->setDefaultPropertiesItemEdit();
    controller->setDeletesWhenClosed(true);
    return controller;
}

PopoverController *PopoverController::createItemWarning(QWidget *content, QObject *parent)
{
    auto *controller = new PopoverController(content, parent);
    controller->setDefaultPropertiesItemWarning();
    controller->setDeletesWhenClosed(true);
    return controller;
}

PopoverController *PopoverController::createWithCloseRules(QWidget *content, bool closesOnEscape,
                                                           bool closesOnResignKey,
                                                           bool closesWhenInactive, QObject *parent)
{
    auto *controller = new PopoverController(content, parent);
    controller->setDefaultProperties(closesOnEscape, closesOnResignKey, closesWhenInactive);
    controller->setDeletesWhenClosed(true);
    return controller;
}

bool PopoverController::closeIfShown(QPointer<PopoverController> &slot)
{
    if (!slot || !slot->shown())
        return false;
    PopoverController *controller = slot;
    controller->close();
    // A vetoed close keeps the popover, and the slot with it; the press still only closes.
    if (slot && (controller->m_closing || !controller->shown()))
        slot.clear();
    return true;
}

// ---- content ----

void PopoverController::setContentView(QWidget *view)
{
    if (view == m_contentView)
        return;
    if (m_window && m_contentView)
        m_window->setPopoverContentView(nullptr);
    m_contentView = view;
    QSizeF size;
    if (view) {
        // A widget built in code has no designed frame until it is resized; its size hint
        // is its natural size then.
        size = view->testAttribute(Qt::WA_Resized) ? QSizeF(view->size())
                                                   : QSizeF(view->sizeHint().expandedTo(view->minimumSize()));
        if (!size.isValid())
            size = QSizeF(0, 0);
    }
    m_contentSize = size;
    if (m_window)
        m_window->setPopoverContentView(view);
}

void PopoverController::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    if (!m_window)
        return;
    setWindowFrame(popoverFrameInWindow(size, arrowDirection()), m_animates && popoverIsVisible());
}

// ---- look ----

QColor PopoverController::color() const { return m_window ? m_window->frameView()->color() : QColor(); }
void PopoverController::setColor(const QColor &c) { if (m_window) m_window->frameView()->setColor(c); }
QColor PopoverController::borderColor() const { return m_window ? m_window->frameView()->borderColor() : QColor(); }
void PopoverController::setBorderColor(const QColor &c) { if (m_window) m_window->frameView()->setBorderColor(c); }
qreal PopoverController::borderWidth() const { return m_window ? m_window->frameView()->borderWidth() : 0; }
void PopoverController::setBorderWidth(qreal w) { if (m_window) m_window->frameView()->setBorderWidth(w); }
QColor PopoverController::topHighlightColor() const { return m_window ? m_window->frameView()->topHighlightColor() : QColor(); }
void PopoverController::setTopHighlightColor(const QColor &c) { if (m_window) m_window->frameView()->setTopHighlightColor(c); }
qreal PopoverController::cornerRadius() const { return m_window ? m_window->frameView()->cornerRadius() : 0; }
void PopoverController::setCornerRadius(qreal r) { if (m_window) m_window->frameView()->setCornerRadius(r); }
QSizeF PopoverController::arrowSize() const { return m_window ? m_window->frameView()->arrowSize() : QSizeF(); }
void PopoverController::setArrowSize(const QSizeF &s) { if (m_window) m_window->frameView()->setArrowSize(s); }
quint64 PopoverController::arrowDirection() const { return m_window ? m_window->frameView()->arrowDirection() : 0; }

// ---- state ----

PopoverWindow *PopoverController::popoverWindow() const
{
    return m_window;
}

bool PopoverController::popoverIsVisible() const
{
    return m_window && m_window->isPopoverVisible();
}

bool PopoverController::isKey() const
{
    return m_window && m_window->isKey();
}

QWidget *PopoverController::parentWindow() const
{
    return m_positionView ? m_positionView->window() : nullptr;
}

// ---- geometry ----

QRectF PopoverController::screenRect() const
{
    const QWidget *window = m_parentWindow ? m_parentWindow.data() : parentWindow();
    // Not yet shown: the window it waits in, hidden.
    if (!window && m_window && m_window->parentWidget())
        window = m_window->parentWidget()->window();
    return window ? QRectF(QPointF(0, 0), QSizeF(window->size())) : QRectF();
}

QRectF PopoverController::computeAnchorScreenRect() const
{
    QWidget *view = m_positionView;
    QWidget *window = view ? view->window() : nullptr;
    if (!view || !window)
        return QRectF();
    const QPointF origin = view->mapTo(window, m_anchorViewRect.topLeft());
    return YUpGeometry::flipped(QRectF(origin, m_anchorViewRect.size()), window->height());
}

QRectF PopoverController::popoverFrameWithSize(const QSizeF &contentSize, quint64 direction) const
{
    if (!m_window)
        return QRectF();
    return PopoverGeometry::placedFrame(contentSize, direction, m_anchorScreenRect, screenRect(),
                                        arrowSize().height());
}

QRectF PopoverController::popoverFrameInWindow(const QSizeF &contentSize, quint64 direction) const
{
    return YUpGeometry::flipped(popoverFrameWithSize(contentSize, direction), screenRect().height());
}

quint64 PopoverController::arrowDirectionWithPreferredArrowDirection(quint64 preferred) const
{
    return PopoverGeometry::chooseArrowDirection(preferred, m_contentSize, m_anchorScreenRect,
                                                 screenRect(), arrowSize().height());
}

void PopoverController::recalculateAndResetArrowDirection()
{
    if (m_window)
        m_window->frameView()->setArrowDirection(arrowDirectionWithPreferredArrowDirection(arrowDirection()));
}

void PopoverController::setWindowFrame(const QRectF &frameInWindow, bool animate)
{
    const QRect target = frameInWindow.toRect();
    auto *running = findChild<QVariantAnimation *>(QStringLiteral("popoverFrameAnimation"),
                                                   Qt::FindDirectChildrenOnly);
    delete running;
    if (!animate) {
        moveWindowTo(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setObjectName(QStringLiteral("popoverFrameAnimation"));
    animation->setDuration(PopoverWindow::kAnimationMs);
    animation->setStartValue(QRectF(m_window->geometry()));
    animation->setEndValue(QRectF(target));
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { moveWindowTo(value.toRectF().toRect()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PopoverController::moveWindowTo(const QRect &frameInWindow)
{
    if (!m_window)
        return;
    m_window->setGeometry(frameInWindow);
    // A frame slid along the anchor's side, or held inside the window, still points at the
    // anchor, not at the middle of its own side.
    const QRectF frame = YUpGeometry::flipped(QRectF(frameInWindow), screenRect().height());
    m_window->frameView()->setArrowPosition(
        m_anchorScreenRect.isNull() ? qQNaN()
                                    : PopoverGeometry::arrowPosition(frame, arrowDirection(), m_anchorScreenRect));
    m_window->update();
}

// ---- showing ----

void PopoverController::showRelativeToRect(const QRectF &rect, QWidget *view, qint64 preferredEdge)
{
    presentPopover(rect, view, PopoverGeometry::arrowDirectionForEdge(preferredEdge), true);
}

void PopoverController::presentPopover(const QRectF &rect, QWidget *view,
                                       quint64 preferredArrowDirection, bool anchorsToPositionView)
{
    if (popoverIsVisible())
        return;
    if (!view) {
        // Here a popover is a layer of a window; without an anchor it has nowhere to stand.
        qWarning("PopoverController: a popover needs an anchor widget to show at");
        return;
    }
    if (!m_window) {
        // The window went with a top-level window that was destroyed; start afresh.
        initialise();
    }
    m_positionView = view;
    m_parentWindow = view->window();
    m_anchorViewRect = rect;
    if (m_window->parentWidget() != m_parentWindow) {
        m_window->setParent(m_parentWindow);
        m_window->hide();
    }
    m_anchorScreenRect = computeAnchorScreenRect();
    closeTransientPopoversAround(view);
    QWidget *focus = QApplication::focusWidget();
    m_previousFocus = WidgetTree::contains(m_window, focus) ? nullptr : focus;

    // Before the side is chosen: a content that fills itself here may change its size.
    if (m_willShow)
        m_willShow(this);

    const quint64 direction = arrowDirectionWithPreferredArrowDirection(preferredArrowDirection);
    m_window->frameView()->setArrowDirection(direction);
    setWindowFrame(popoverFrameInWindow(m_contentSize, direction), false);

    m_window->setAlphaAnimationDelegate(this);
    m_closing = false;

    if (m_animates && m_animationType != 2) {
        m_window->presentAnimated();
    } else {
        m_window->setAlphaValue(1.0);
        attachToParentWindow();
        m_window->makeKeyAndOrderFront();
        if (m_didShow)
            m_didShow(this);
    }
    registerObservers(anchorsToPositionView);
    m_key = m_window->isKey();
}

void PopoverController::closeTransientPopoversAround(QWidget *anchor)
{
    // A panel or message left open would stay under the new popover, answering nothing.
    if (!m_parentWindow)
        return;
    for (PopoverWindow *other : PopoverWindow::guardedWithin(m_parentWindow)) {
        if (!other)
            continue;
        PopoverController *controller = other->popoverController();
        if (other == m_window || !controller || !controller->isTransient() || !controller->popoverIsVisible()
            || WidgetTree::contains(other, anchor))
            continue;
        controller->forceClosePopover();
    }
}

void PopoverController::attachToParentWindow()
{
    if (m_window->parentWidget() != m_parentWindow && m_parentWindow)
        m_window->setParent(m_parentWindow);
    m_window->raise();
}

// ---- observers ----

void PopoverController::registerObservers(bool anchors)
{
    if (anchors && m_positionView) {
        m_positionView->installEventFilter(this);
        m_observingAnchor = true;
        m_observations << connect(m_positionView, &QObject::destroyed, this,
                                  [this] { forceClosePopover(); });
    }
    auto &activity = ApplicationActivity::shared();
    if (m_closesOnResignKey) {
        m_observations << connect(qApp, &QApplication::focusChanged, this,
                                  &PopoverController::onFocusChanged);
        qApp->installEventFilter(this);
        m_observingClicks = true;
        if (!m_closesWhenInactive)
            m_observations << connect(&activity, &ApplicationActivity::becameActive, this,
                                      &PopoverController::applicationDidBecomeActive);
    }
    // Leaving the application also takes the focus from the popover, so with both rules on
    // the popover closes either way; listening here too makes that independent of the order
    // in which the platform reports the two.
    if (m_closesWhenInactive)
        m_observations << connect(&activity, &ApplicationActivity::resignedActive, this,
                                  [this] { closePopover(CloseSender::ApplicationInactive); });
}

void PopoverController::removeObservers()
{
    for (const auto &connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    if (m_observingAnchor && m_positionView)
        m_positionView->removeEventFilter(this);
    m_observingAnchor = false;
    if (m_observingClicks && qApp)
        qApp->removeEventFilter(this);
    m_observingClicks = false;
}

bool PopoverController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_observingAnchor && watched == m_positionView
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        positionViewFrameChanged();
    } else if (m_observingClicks && event->type() == QEvent::MouseButtonPress && m_key
               && popoverIsVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && !pressIsOnPopoverOrAnchor(widget, static_cast<QMouseEvent *>(event))) {
            m_key = false;
            resignKey();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Whether a press fell on the popover or on the anchor rectangle; anything else is a click
// outside. A press the receiver ignores travels on to its parents and at last to the
// window, so the answer goes by where the press fell, not by who receives it: every step
// of the journey gets the same one.
bool PopoverController::pressIsOnPopoverOrAnchor(QWidget *widget, const QMouseEvent *press) const
{
    if (WidgetTree::contains(m_window, widget))
        return true;
    const QPointF global = press->globalPosition();
    // Edges included, as a press on a button's last pixel still presses it.
    const auto within = [](const QRectF &r, const QPointF &p) {
        return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
    };
    if (m_window && widget->window() == m_window->window()
        && QRectF(m_window->rect()).contains(m_window->mapFromGlobal(global)))
        return true;
    // The anchor's own press (its button toggles the popover); elsewhere on a larger anchor
    // view, such as a chart whose point opened the popover, is outside.
    return m_positionView && widget->window() == m_positionView->window()
        && within(m_anchorViewRect, m_positionView->mapFromGlobal(global));
}

void PopoverController::onFocusChanged(QWidget *, QWidget *now)
{
    if (!popoverIsVisible())
        return;
    if (WidgetTree::contains(m_window, now)) {
        m_key = true;
        return;
    }
    if (!m_key)
        return;
    if (now) {
        // Focus given to the anchor by a press is decided by where the press fell (see
        // pressIsOnPopoverOrAnchor), which the application reports after the focus change.
        if (WidgetTree::contains(m_positionView, now))
            return;
        m_key = false;
        resignKey();
        return;
    }
    // The focus went nowhere: either a focused widget went away inside a window that stays
    // active, or the window or the application lost activation. Decide once the platform has
    // reported both.
    QTimer::singleShot(0, this, [this] {
        if (!m_key || !popoverIsVisible())
            return;
        if (WidgetTree::contains(m_window, QApplication::focusWidget()))
            return;
        const QWidget *top = m_window->window();
        if (top && top->isActiveWindow() && ApplicationActivity::shared().isActive())
            return;
        m_key = false;
        resignKey();
    });
}

void PopoverController::resignKey()
{
    closePopover(CloseSender::ResignKey);
}

void PopoverController::positionViewFrameChanged()
{
    QWidget *view = m_positionView;
    if (!view || !popoverIsVisible())
        return;
    const QWidget *superview = view->parentWidget();
    if (!superview
        || YUpGeometry::containsRect(QRectF(superview->rect()), QRectF(view->geometry()))) {
        m_anchorScreenRect = computeAnchorScreenRect();
        setWindowFrame(popoverFrameInWindow(m_contentSize, arrowDirection()), false);
    } else {
        forceClosePopover();
    }
}

void PopoverController::applicationDidBecomeActive()
{
    if (popoverIsVisible())
        QTimer::singleShot(0, this, &PopoverController::checkPopoverKeyWindowStatus);
}

void PopoverController::checkPopoverKeyWindowStatus()
{
    if (!popoverIsVisible() || !m_parentWindow)
        return;
    if (m_parentWindow->isActiveWindow()) {
        m_window->makeKeyAndOrderFront();
        m_key = m_window->isKey();
    }
}

// ---- closing ----

void PopoverController::closePopover(CloseSender sender)
{
    if (!popoverIsVisible())
        return;
    // Lost the focus only because the user left the application: stay open for the return.
    if (sender == CloseSender::ResignKey && !m_closesWhenInactive
        && !ApplicationActivity::shared().isActive())
        return;
    if (m_shouldClose && !m_shouldClose(this))
        return;
    forceClosePopover();
}

void PopoverController::forceClosePopover()
{
    // A close already fading out is not started again, so the close blocks run once.
    if (!popoverIsVisible() || m_closing)
        return;
    if (m_willClose)
        m_willClose(this);
    if (m_animates && m_animationType != 1) {
        m_closing = true;
        m_window->dismissAnimated();
    } else {
        closePopoverAndResetVariables();
    }
}

void PopoverController::animationDidStop(bool)
{
    if (!m_window)
        return;
    const qreal alpha = m_window->alphaValue();
    if (alpha == 0.0) {
        closePopoverAndResetVariables();
    } else if (alpha == 1.0) {
        attachToParentWindow();
        m_key = m_window->isKey();
        emit popoverDidShow(this);
    }
}

void PopoverController::closePopoverAndResetVariables()
{
    QWidget *parent = m_parentWindow;
    const bool hadFocus = m_window->isKey();
    m_window->dropCover();
    m_window->hide();
    if (m_didClose)
        m_didClose(this);
    if (parent) {
        if (!parent->isActiveWindow())
            parent->activateWindow();
        // Hiding moved the focus on to some neighbour; give it back to where it was.
        if (hadFocus && m_previousFocus && m_previousFocus->isVisible())
            m_previousFocus->setFocus(Qt::PopupFocusReason);
    }
    m_window->frameView()->setArrowDirection(PopoverGeometry::None);
    removeObservers();
    m_positionView = nullptr;
    m_parentWindow = nullptr;
    m_previousFocus = nullptr;
    m_anchorViewRect = QRectF();
    m_anchorScreenRect = QRectF();
    m_closing = false;
    m_key = false;
    // Cleared a pass later, as the fade that ended the close may still be reporting; a new
    // show in between keeps its own delegate.
    QTimer::singleShot(0, this, [this] {
        if (m_window && !popoverIsVisible())
            m_window->setAlphaAnimationDelegate(nullptr);
    });
    if (m_deletesWhenClosed)
        deleteLater();
}
