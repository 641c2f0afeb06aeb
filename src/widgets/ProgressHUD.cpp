/*
 * Lays a box with an indicator and two lines of text over a widget and holds the mouse from that
 * widget until the overlay has finished. Showing goes from showHUD() through an optional grace
 * time to showUsingAnimation(); hiding goes from hideHUD() through an optional minimum time to
 * hideUsingAnimation() and ends in done(). m_showStarted is valid only between those two halves
 * and tells a hide whether anything was shown. Work on other threads reports its end by a queued
 * call to cleanUp() on the main thread. Changes of content or scale pass through relayout(), which
 * places both the overlay and its indicator.
 */
#include "widgets/ProgressHUD.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/WorkerPool.h"
#include "widgets/BarProgressView.h"
#include "widgets/RoundProgressView.h"
#include "widgets/SpinningProgressIndicator.h"
#include "widgets/YUpGeometry.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QThread>
#include <QThreadPool>
#include <QVariantAnimation>
#include <atomic>
#include <memory>

namespace {
QFont boldFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

QSizeF textSize(const QString &text, const QFont &font)
{
    // Without this an empty line would still report the font's height and take up room in the box.
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}
} // namespace

ProgressHUD::ProgressHUD(QWidget *view)
    : QWidget(view)
    , m_labelFont(boldFont(16))
    , m_detailsFont(boldFont(12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The covered widget's resizes, and the mouse meant for it or for its children.
    if (view)
        qApp->installEventFilter(this);
    // The animation only supplies a progress from 0 to 1. The real ends are in the m_from and m_to
    // members, so alpha and scale move together and one animation serves both showing and hiding.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        setAlphaAndScale(m_fromAlpha + (m_toAlpha - m_fromAlpha) * t,
                         m_fromScale + (m_toScale - m_fromScale) * t);
    });
    // finished comes only when the animation reaches its end, not from stop(), so a fade out that
    // animateTo() interrupts does not complete the hide.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_fadeCompletesHide)
            done();
    });

    m_graceTimer.setSingleShot(true);
    // Work that ended within the grace time has cleared m_taskInProgress, and the overlay then
    // never appears.
    connect(&m_graceTimer, &QTimer::timeout, this, [this] {
        if (m_taskInProgress)
            showUsingAnimation(m_useAnimation);
    });
    m_minShowTimer.setSingleShot(true);
    connect(&m_minShowTimer, &QTimer::timeout, this, [this] { hideUsingAnimation(m_useAnimation); });
    m_delayedHideTimer.setSingleShot(true);
    connect(&m_delayedHideTimer, &QTimer::timeout, this, [this] {
        m_delayedHideTimer.stop();
        // Sent before the hide, since hideHUD() may run straight through to done().
        emit hudWasHiddenAfterDelay(this);
        hideHUD(m_delayedHideAnimated);
    });

    // On top of the covered widget's children from the start; until it has finished, their
    // clicks are held from them even while it is still transparent.
    raise();
    relayout();
    setVisible(true);
}

ProgressHUD::~ProgressHUD()
{
    stopHoldingTheMouse();
}

// ---- class operations ----

ProgressHUD *ProgressHUD::showHUDAddedTo(QWidget *view, bool animated)
{
    auto *hud = new ProgressHUD(view);
    hud->showHUD(animated);
    return hud;
}

QList<ProgressHUD *> ProgressHUD::allHUDsForView(QWidget *view)
{
    QList<ProgressHUD *> huds;
    if (!view)
        return huds;
    // Direct children only: an overlay on a nested widget belongs to that widget's list.
    for (QObject *child : view->children()) {
        if (auto *hud = qobject_cast<ProgressHUD *>(child))
            huds << hud;
    }
    return huds;
}

ProgressHUD *ProgressHUD::HUDForView(QWidget *view)
{
    const QList<ProgressHUD *> huds = allHUDsForView(view);
    // Qt moves a raised widget to the end of its parent's children, so the last one is the overlay
    // on top.
    return huds.isEmpty() ? nullptr : huds.last();
}

bool ProgressHUD::hideHUDForView(QWidget *view, bool animated)
{
    ProgressHUD *hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hideHUD(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(QWidget *view, bool animated)
{
    // The list is made before hiding starts, because a hide without animation takes its overlay
    // out of the view's children at once. The result counts the overlays told to hide, some of
    // which may still be fading.
    const QList<ProgressHUD *> huds = allHUDsForView(view);
    for (ProgressHUD *hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hideHUD(animated);
    }
    return int(huds.size());
}

// ---- showing ----

void ProgressHUD::showHUD(bool animated)
{
    updateIndicators();
    relayout();
    // Remembered for the grace timer and for cleanUp(), which run later without an argument of
    // their own.
    m_useAnimation = animated;
    if (m_graceTime > 0) {
        m_graceTimer.start(qRound(m_graceTime * 1000));
        return;
    }
    showUsingAnimation(animated);
}

void ProgressHUD::showUsingAnimation(bool animated)
{
    // animateTo() starts from the current scale, so the starting size has to be set first. ZoomOut
    // shrinks from 1.5 to 1 and later to 0.5; ZoomIn grows from 0.5 to 1 and later to 1.5.
    if (animated && (m_animationType == ZoomOut || m_animationType == ZoomIn))
        setAlphaAndScale(m_alpha, m_animationType == ZoomOut ? 1.5 : 0.5);
    m_showStarted = platform::Clock::current().now();
    setVisible(true);
    if (animated)
        animateTo(1.0, 1.0, false);
    else
        setAlphaAndScale(1.0, 1.0);
    update();
}

// ---- hiding ----

void ProgressHUD::hideHUD(bool animated)
{
    m_useAnimation = animated;
    m_delayedHideTimer.stop();
    // With a minimum of 1 s and the overlay up for 300 ms, the hide waits another 700 ms. An
    // overlay not yet shown has no start time and skips the wait.
    if (m_minShowTime > 0 && m_showStarted.isValid()) {
        const qint64 shownMs = m_showStarted.msecsTo(platform::Clock::current().now());
        const qint64 minMs = qRound64(double(m_minShowTime) * 1000);
        if (shownMs < minMs) {
            m_minShowTimer.start(int(minMs - shownMs));
            return;
        }
    }
    hideUsingAnimation(m_useAnimation);
}

void ProgressHUD::hideHUD(bool animated, double delaySeconds)
{
    m_delayedHideAnimated = animated;
    // Starting a running timer restarts it, so the latest call decides both the delay and the
    // animation.
    m_delayedHideTimer.start(qRound(delaySeconds * 1000));
}

void ProgressHUD::hideUsingAnimation(bool animated)
{
    m_delayedHideTimer.stop();
    // An overlay that never appeared has nothing to fade but still goes through done(), so its
    // completion runs. Clearing the start time also means that a second hide during the fade ends
    // it at once.
    const bool wasShown = m_showStarted.isValid();
    m_showStarted = QDateTime();
    if (animated && wasShown) {
        const qreal scale = m_animationType == ZoomOut ? 0.5 : m_animationType == ZoomIn ? 1.5 : 1.0;
        // Fades to 0.2 only; the end of the hide takes it to 0.
        animateTo(0.2, scale, true);
        return;
    }
    m_fade->stop();
    setAlphaAndScale(0, m_scale);
    done();
}

void ProgressHUD::animateTo(qreal alpha, qreal scale, bool completesHide)
{
    // The new run starts from whatever alpha and scale the old one had reached, so reversing
    // midway does not jump. Showing again during a fade out also clears m_fadeCompletesHide, which
    // calls the hide off.
    m_fade->stop();
    m_fromAlpha = m_alpha;
    m_toAlpha = alpha;
    m_fromScale = m_scale;
    m_toScale = scale;
    m_fadeCompletesHide = completesHide;
    m_fade->start();
}

void ProgressHUD::setAlphaAndScale(qreal alpha, qreal scale)
{
    const bool alphaChanged = alpha != m_alpha;
    m_alpha = alpha;
    // relayout() repaints by itself, so update() is needed only when the alpha alone changed.
    if (scale != m_scale) {
        m_scale = scale;
        relayout();
    } else if (alphaChanged) {
        update();
    }
}

qreal ProgressHUD::fadeOpacityFor(const QWidget *widget)
{
    // Child widgets paint with painters of their own, which the opacity set in paintEvent() does
    // not reach. This gives them the alpha of the nearest overlay around them, or 1 outside one.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *hud = qobject_cast<const ProgressHUD *>(w))
            return hud->m_alpha;
    }
    return 1.0;
}

void ProgressHUD::done()
{
    // Set first, so that from here on mouse events pass to the covered widget.
    m_finished = true;
    stopHoldingTheMouse();
    m_fade->stop();
    setAlphaAndScale(0, m_scale);
    setVisible(false);
    if (m_removeOnHide) {
        // Leaving the parent hides the overlay from allHUDsForView() at once. Deletion has to wait
        // for the event loop, because the animation's signal may still be running and
        // hudWasHidden() below still passes this object.
        setParent(nullptr);
        deleteLater();
    }
    if (m_completion) {
        // Moved out before the call, so it runs once and may itself set up new work with a new
        // completion.
        const Completion completion = std::move(m_completion);
        m_completion = nullptr;
        completion();
    }
    emit hudWasHidden(this);
}

// ---- running work ----

std::function<void()> ProgressHUD::mainThreadCleanUp()
{
    // The returned function may be called on any thread, and does nothing if the overlay is gone
    // by the time the call arrives. Being queued, it also runs only after the caller has returned
    // to the event loop.
    QPointer<ProgressHUD> self(this);
    return [self] {
        // The pointer is only followed on the main thread, once the call has arrived there.
        QMetaObject::invokeMethod(qApp, [self] { if (self) self->cleanUp(); }, Qt::QueuedConnection);
    };
}

void ProgressHUD::cleanUp()
{
    // Cleared before hiding so that a grace timer still running shows nothing. A tap on a
    // dismissible overlay comes here too; the work itself is not stopped.
    m_taskInProgress = false;
    hideHUD(m_useAnimation);
}

void ProgressHUD::showWhileExecuting(bool animated, Work work, Completion completion, QThreadPool *pool)
{
    m_taskInProgress = true;
    m_completion = std::move(completion);
    auto finished = mainThreadCleanUp();
    (pool ? pool : &platform::WorkerPool::shared())->start([work = std::move(work), finished] {
        if (work)
            work();
        finished();
    });
    // The work may be over already, but its cleanUp() waits in the event queue, so the show still
    // comes before the hide.
    showHUD(animated);
}

void ProgressHUD::showWhileExecutingAsync(bool animated, AsyncWork work, Completion completion)
{
    m_taskInProgress = true;
    m_completion = std::move(completion);
    auto cleanUpLater = mainThreadCleanUp();
    // The callback can be copied and called repeatedly or from several threads. The shared flag
    // lets only the first call through, so one piece of work brings one cleanUp().
    auto called = std::make_shared<std::atomic_bool>(false);
    auto finished = [cleanUpLater, called] {
        if (!called->exchange(true))
            cleanUpLater();
    };
    if (work)
        work(finished);
    else
        finished();
    showHUD(animated);
}

void ProgressHUD::showWhileExecutingOnThread(Work work, bool animated)
{
    m_taskInProgress = true;
    auto finished = mainThreadCleanUp();
    QThread *thread = QThread::create([work = std::move(work), finished] {
        if (work)
            work();
        finished();
    });
    // The thread has no parent, so it can outlive the overlay, and it deletes itself once it has
    // run.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    showHUD(animated);
}

// ---- properties ----

void ProgressHUD::setMode(int mode)
{
    // Calls from other threads are posted to the main thread and take effect later; the text and
    // progress setters do the same. The overlay must still exist when the call is made, and Qt
    // drops a posted call if the overlay is destroyed before it arrives.
    if (!platform::isMainThread()) {
        QMetaObject::invokeMethod(this, [this, mode] { setMode(mode); }, Qt::QueuedConnection);
        return;
    }
    m_mode = mode;
    updateIndicators();
    relayout();
}

void ProgressHUD::setLabelText(const QString &text)
{
    if (!platform::isMainThread()) {
        QMetaObject::invokeMethod(this, [this, text] { setLabelText(text); }, Qt::QueuedConnection);
        return;
    }
    m_labelText = text;
    relayout();
}

void ProgressHUD::setDetailsLabelText(const QString &text)
{
    if (!platform::isMainThread()) {
        QMetaObject::invokeMethod(this, [this, text] { setDetailsLabelText(text); }, Qt::QueuedConnection);
        return;
    }
    m_detailsText = text;
    relayout();
}

void ProgressHUD::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    relayout();
}

void ProgressHUD::setLabelColor(const QColor &color)
{
    m_labelColor = color;
    update();
}

void ProgressHUD::setDetailsLabelFont(const QFont &font)
{
    m_detailsFont = font;
    relayout();
}

void ProgressHUD::setDetailsLabelColor(const QColor &color)
{
    m_detailsColor = color;
    update();
}

void ProgressHUD::setCustomView(QWidget *view)
{
    // Set before updateIndicators(), which compares it with the indicator in use to see whether to
    // swap.
    m_customView = view;
    updateIndicators();
    relayout();
}

void ProgressHUD::setProgress(float progress)
{
    if (!platform::isMainThread()) {
        QMetaObject::invokeMethod(this, [this, progress] { setProgress(progress); }, Qt::QueuedConnection);
        return;
    }
    m_progress = progress;
    // Asking for a declared property lets a custom view with a "progress" property follow along,
    // while on other indicators setProperty() would merely add a dynamic one.
    if (m_indicator && m_indicator->metaObject()->indexOfProperty("progress") >= 0)
        m_indicator->setProperty("progress", progress);
}

void ProgressHUD::updateIndicators()
{
    const auto replace = [this](QWidget *indicator) {
        // The current custom view is only hidden, so it can return when the mode changes back. One
        // that setCustomView() has replaced no longer matches m_customView and is deleted like the
        // built-in indicators.
        if (m_indicator && m_indicator != m_customView)
            m_indicator->deleteLater();
        if (m_indicator)
            m_indicator->hide();
        m_indicator = indicator;
        if (indicator) {
            indicator->setParent(this);
            indicator->show();
        }
    };
    switch (m_mode) {
    case Indeterminate:
        // A spinner already in place is kept, so a repeated call does not restart its animation.
        if (!qobject_cast<SpinningProgressIndicator *>(m_indicator)) {
            auto *spinner = new SpinningProgressIndicator;
            spinner->setGeometry(20, 20, int(m_spinsize), int(m_spinsize));
            spinner->setColor(Qt::white);
            spinner->setUsesThreadedAnimation(false);
            spinner->startAnimation(); // steps once it is shown with the overlay
            replace(spinner);
        }
        break;
    case Determinate:
    case AnnularDeterminate:
        if (!qobject_cast<RoundProgressView *>(m_indicator)) {
            auto *round = new RoundProgressView;
            round->setGeometry(0, 0, int(m_spinsize), int(m_spinsize));
            replace(round);
        }
        if (m_mode == AnnularDeterminate)
            static_cast<RoundProgressView *>(m_indicator.data())->setAnnular(true);
        break;
    case DeterminateHorizontalBar:
        replace(new BarProgressView);
        break;
    case CustomView:
        if (m_customView != m_indicator)
            replace(m_customView);
        break;
    case Text:
        replace(nullptr);
        break;
    default:
        break;
    }
}

// ---- layout and drawing ----

QSize ProgressHUD::coverSize() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

QRectF ProgressHUD::toCover(const QRectF &yUp) const
{
    const QSizeF bounds(coverSize());
    QRectF r = YUpGeometry::flipped(yUp, bounds.height());
    if (m_scale != 1.0) {
        // The whole overlay zooms about the covered widget's centre.
        const QPointF c(bounds.width() / 2, bounds.height() / 2);
        // On a 200 by 100 cover the centre is (100, 50). At scale 0.5 a rectangle at (60, 30)
        // sized 80 by 40 moves to (80, 40) and becomes 40 by 20.
        r = QRectF(c + (r.topLeft() - c) * m_scale, r.size() * m_scale);
    }
    return r;
}

QRectF ProgressHUD::toWidget(const QRectF &yUp) const
{
    // The overlay is usually only as large as its box, so positions on the cover are shifted by
    // its own place there.
    return toCover(yUp).translated(-QPointF(pos()));
}

void ProgressHUD::relayout()
{
    ProgressHUDLayout::Input in;
    in.bounds = QSizeF(coverSize());
    in.indicator = m_indicator ? QSizeF(m_indicator->size()) : QSizeF(0, 0);
    in.labelText = textSize(m_labelText, m_labelFont);
    in.detailsText = textSize(m_detailsText, m_detailsFont);
    in.margin = m_margin;
    in.xOffset = m_xOffset;
    in.yOffset = m_yOffset;
    in.minSize = m_minSize;
    in.square = m_square;
    m_layout = ProgressHUDLayout::compute(in);
    // The box with a pixel round it for its antialiased edge, or all of the covered widget
    // when its shade darkens it.
    const QRect place = m_dimBackground || !parentWidget()
                            ? QRect(QPoint(), coverSize())
                            : toCover(m_layout.box).toAlignedRect().adjusted(-1, -1, 1, 1);
    // This has to come before the indicator is placed, since toWidget() reads the overlay's new
    // position. The comparison spares a needless move and resize.
    if (parentWidget() && geometry() != place)
        setGeometry(place);
    if (m_indicator) {
        // The indicator keeps its own size; only its place (and the zoom) changes.
        const QRectF place = toWidget(QRectF(m_layout.indicator.topLeft(), QSizeF(m_indicator->size())));
        if (m_scale == 1.0)
            m_indicator->move(place.topLeft().toPoint());
        else
            m_indicator->setGeometry(place.toRect());
    }
    update();
}

QRectF ProgressHUD::boxRect() const
{
    return toWidget(m_layout.box);
}

QRectF ProgressHUD::labelRect() const
{
    return toWidget(m_layout.label);
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    if (m_alpha <= 0.0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimBackground) {
        const QRectF bounds(rect());
        // On a 200 by 100 cover the radius is 100: the shade is clear in the centre, about 0.375
        // at the middle of the top edge and 0.75 at the left and right edges. Beyond the radius it
        // stays at 0.75.
        QRadialGradient gradient(bounds.center(), std::min(bounds.width(), bounds.height()));
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.75f));
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(bounds, gradient);
    }
    // m_opacity counts only while no colour is set; a set colour brings its own alpha.
    QColor fill = m_color;
    if (!fill.isValid())
        fill = QColor::fromRgbF(0, 0, 0, m_opacity);
    // boxRect() is already zoomed, so the radius has to be scaled to match.
    const qreal radius = m_cornerRadius * m_scale;
    QPainterPath box;
    box.addRoundedRect(boxRect(), radius, radius);
    painter.fillPath(box, fill);

    const auto drawLine = [&](const QString &text, const QRectF &yUp, const QFont &font, const QColor &color) {
        if (text.isEmpty() || yUp.width() <= 0)
            return;
        QFont scaled = font;
        // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize()
        // returns -1. The lower limit of 1 keeps a strong zoom from asking for size 0, which Qt
        // refuses.
        if (m_scale != 1.0)
            scaled.setPixelSize(std::max(1, qRound(QFontInfo(font).pixelSize() * m_scale)));
        painter.setFont(scaled);
        painter.setPen(color);
        const QRectF r = toWidget(yUp);
        const QString shown = QFontMetricsF(scaled).elidedText(text, Qt::ElideRight, r.width());
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shown);
    };
    drawLine(m_labelText, m_layout.label, m_labelFont, m_labelColor);
    drawLine(m_detailsText, m_layout.details, m_detailsFont, m_detailsColor);
}

// ---- events ----

void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    if (m_finished) {
        event->ignore();
        return;
    }
    // An ignored press would travel on to the parent, which is the covered widget.
    event->accept();
    if (m_dismissible) {
        cleanUp();
        // Still valid after cleanUp(), even when that went straight through to done(), because
        // removal uses deleteLater().
        emit hudWasTapped(this);
    }
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(!m_finished);
}

void ProgressHUD::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->setAccepted(!m_finished);
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The cover already has its new size when this event arrives. Returning false lets it
        // handle the resize itself.
        relayout();
        return false;
    }
    if (!heldFromCover(watched, event))
        return false;
    // A press anywhere on the covered widget counts as a tap, not only one on the box. The press
    // that dismisses the overlay is still swallowed, so it does not also click what lies beneath.
    if (event->type() == QEvent::MouseButtonPress && m_dismissible) {
        cleanUp();
        emit hudWasTapped(this);
    }
    return true;
}

bool ProgressHUD::heldFromCover(QObject *receiver, QEvent *event) const
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // A drag begun before the overlay came ends where it began.
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            return false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        break;
    // Releases and keys end up here and pass, so a button pressed before the overlay came can
    // still be let go.
    default:
        return false;
    }
    // The user's own mouse, as the window system delivers it; an event sent to a widget
    // directly, by code, is not the user reaching through the overlay.
    if (m_finished || !event->spontaneous() || !receiver->isWidgetType())
        return false;
    // The covered widget and its children in its window; the overlay's own box takes its
    // presses itself.
    auto *widget = static_cast<QWidget *>(receiver);
    QWidget *cover = parentWidget();
    if (!cover || widget == this || isAncestorOf(widget))
        return false;
    // isAncestorOf() is true only within one window, so a dialog or menu opened from the covered
    // widget keeps its mouse.
    return widget == cover || cover->isAncestorOf(widget);
}

void ProgressHUD::stopHoldingTheMouse()
{
    // qApp is null once the application object is gone, which an overlay may outlive.
    if (qApp)
        qApp->removeEventFilter(this);
}
