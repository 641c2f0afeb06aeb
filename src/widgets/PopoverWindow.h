#pragma once

#include "widgets/PopoverController.h"

#include <QPointer>
#include <QRectF>
#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>

class FadeLayer;
class PopoverBackdrop;
class PopoverWindowFrame;

// The layer that carries one popover over its top-level window: a borderless, transparent
// child widget whose frame view draws the box and arrow and holds the content view. It runs
// the fade and pop animations and turns Esc into a close request for its controller.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    // Length of every show and close animation (the desktop's usual short animation).
    static constexpr int kAnimationMs = 250;

    explicit PopoverWindow(QWidget *parent = nullptr);
    ~PopoverWindow() override;

    // The popover layers inside `window` (its descendants, through other windows too), in
    // the order they were made: found among the layers that exist rather than by walking the
    // window's whole widget tree, which on a large page costs a good part of a frame.
    static QList<PopoverWindow *> within(const QObject *window);
    // The same, each guarded: for a caller that closes popovers as it goes, where closing one
    // may take those opened from it along.
    static QList<QPointer<PopoverWindow>> guardedWithin(const QObject *window);

    PopoverWindowFrame *frameView() const { return m_frame; }
    QWidget *popoverContentView() const { return m_content; }
    // Lays `view` inside the frame view, the arrow height in from every edge, resizing
    // with the window. nullptr only removes the current content view.
    void setPopoverContentView(QWidget *view);

    // Frame and content rectangles (the arrow height is a margin on every side).
    QRectF frameRectForContentRect(const QRectF &content) const;
    QRectF contentRectForFrameRect(const QRectF &frame) const;

    PopoverController *popoverController() const { return m_controller; }
    void setPopoverController(PopoverController *controller) { m_controller = controller; }

    // Shown: the window itself, the snapshot of its pop animation, or the window hidden
    // under a cover.
    bool isPopoverVisible() const;
    // Hides an open popover without closing it (under the lock): it keeps what was typed
    // into it and still counts as shown, so that its controller may close it meanwhile.
    // uncover() brings it back unless it was closed.
    void cover();
    void uncover();
    bool isCovered() const { return m_covered; }
    // The popover closed: a cover no longer holds it.
    void dropCover() { m_covered = false; }
    // The keyboard focus is inside the popover.
    bool isKey() const;
    // Shows and raises the window and gives the keyboard focus to its content.
    void makeKeyAndOrderFront();

    qreal alphaValue() const { return m_alpha; }
    void setAlphaValue(qreal alpha);
    // Animates the alpha through the window's alpha animation; its natural end is reported
    // to the animation delegate.
    void animateAlphaValue(qreal alpha);
    void setAlphaAnimationDelegate(PopoverController *delegate) { m_alphaDelegate = delegate; }
    PopoverController *alphaAnimationDelegate() const { return m_alphaDelegate; }

    void presentAnimated();
    void presentWithFadeAnimation();
    void presentWithPopAnimation();
    void dismissAnimated();

    // The snapshot shown while the pop animation runs (nullptr otherwise).
    QWidget *zoomWindow() const { return m_zoom; }
    // Jumps every running animation to its end, delivering its end as usual. Lets tests and
    // callers that must not wait skip the remaining time.
    void finishAnimations();
    bool isAnimating() const;

    // Esc: a close request when the controller closes on Esc.
    void cancelOperation();
    // Return: presses the content's default button, when it has one that can be pressed.
    bool pressDefaultButton();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutContent();
    // While see-through, a layer over the popover shows it at its alpha; the layer goes at
    // full strength, and with the popover. `drawBeneath`: the window's pixels under the
    // popover are not those of what lies beneath it (the popover or the layer is there).
    void coverForAlpha(bool drawBeneath);
    void recoverAtNewPlace();
    // At the end of a fade in the layer goes and the window is painted there at once, the
    // popover painting the layer's picture of what lies beneath it rather than have the
    // window paint everything beneath again.
    void uncoverOverBeneath(const QImage &beneath);
    void popAnimationDidStop();
    void dropZoomWindow();
    void alphaAnimationDidStop();
    QLabel *makeZoomWindow(const QRect &rect);

    PopoverWindowFrame *m_frame = nullptr;
    PopoverBackdrop *m_backdrop = nullptr;
    // What lies beneath, while the paint that ends a fade in lasts (null otherwise).
    QImage m_beneathOnce;
    QPointer<QWidget> m_content;
    QPointer<PopoverController> m_controller;
    QPointer<PopoverController> m_alphaDelegate;
    // A sibling in the top-level window, so it may go first.
    QPointer<FadeLayer> m_fadeLayer;
    qreal m_alpha = 1.0;
    bool m_covered = false;
    // Set while a see-through popover shows, the window painted just before.
    bool m_windowPaintedForShow = false;
    QVariantAnimation *m_alphaAnimation = nullptr;
    // The snapshot is a sibling (it lives in the top-level window), so it may go first.
    QPointer<QLabel> m_zoom;
    QPointer<QVariantAnimation> m_zoomFrameAnimation;
    QPointer<QVariantAnimation> m_zoomAlphaAnimation;
};
