#pragma once

#include <QBrush>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QList>
#include <stdexcept>

class QVariantAnimation;
class QWidget;
class OverlayView;
class ModalOverlay;

// What a showing overlay refuses: no window, no content. Thrown before anything changes
// and before any notification is posted.
class ModalOverlayError : public std::invalid_argument {
public:
    ModalOverlayError(const char *name, const char *reason) : std::invalid_argument(reason), m_name(name) {}
    const char *name() const { return m_name; }

private:
    const char *m_name;
};

// A content widget that has a part the overlay shakes (the lock view of the lock screen).
class ModalOverlayContent {
public:
    virtual ~ModalOverlayContent() = default;
    virtual QWidget *lockView() const = 0;
};

// Told of every step of an overlay; every method is optional.
class ModalOverlayDelegate {
public:
    virtual ~ModalOverlayDelegate() = default;
    virtual bool modalOverlayShouldClose(ModalOverlay *) { return true; }
    virtual void modalOverlayWillShow(ModalOverlay *) {}
    virtual void modalOverlayDidShow(ModalOverlay *) {}
    virtual void modalOverlayWillClose(ModalOverlay *) {}
    virtual void modalOverlayDidClose(ModalOverlay *) {}
};

// Lays a content widget over a window: a background that covers the window's content area
// (or the whole window, title bar included) with the content pushed in from a side or
// faded in. It is a child widget of the window, so it needs no compositor. While shown the
// window cannot be resized. It posts "ModalOverlayWillShowNotification",
// "ModalOverlayDidShowNotification", "ModalOverlayWillCloseNotification" and
// "ModalOverlayDidCloseNotification" (object: the overlay) and tells its delegate.
class ModalOverlay : public QObject {
    Q_OBJECT
public:
    // Length of the content's push or fade, and of the shake.
    static constexpr int TransitionMs = 800;
    static constexpr int ShakeMs = 300;

    explicit ModalOverlay(QObject *parent = nullptr);
    ~ModalOverlay() override;

    // Throws ModalOverlayError when `window` or the content is missing.
    void showInWindow(QWidget *window);
    void close();
    // Asks the delegate first.
    void performClose();
    // Swings the content's lock view sideways ten times and brings it back.
    void shake();

    bool isShown() const { return m_shown; }
    // Whether the closing transition runs (the overlay still counts as shown meanwhile).
    bool isClosing() const { return m_closing; }
    bool animates() const { return m_animates; }
    void setAnimates(bool on) { m_animates = on; }
    // 1 from the top, 2 from the bottom, 3 from the left, 4 from the right, else a fade.
    int animationDirection() const { return m_direction; }
    void setAnimationDirection(int direction) { m_direction = direction; }
    bool shouldOverlayTitleBar() const { return m_overlayTitleBar; }
    void setShouldOverlayTitleBar(bool on) { m_overlayTitleBar = on; }
    bool shouldCloseWhenClickOnBackground() const { return m_closeOnClick; }
    void setShouldCloseWhenClickOnBackground(bool on) { m_closeOnClick = on; }
    QBrush backgroundColor() const { return m_background; }
    void setBackgroundColor(const QBrush &brush);
    ModalOverlayDelegate *delegate() const { return m_delegate; }
    void setDelegate(ModalOverlayDelegate *delegate) { m_delegate = delegate; }
    QWidget *contentView() const { return m_content; }
    void setContentView(QWidget *view);

    QWidget *parentWindow() const { return m_parentWindow; }
    // The background widget while shown (null otherwise).
    QWidget *overlayView() const;
    // The keyframe x positions of a shake of a view at `frame`: 10 swings of 1.5 % of its
    // width to each side, ending where it started.
    static QList<QPointF> shakePath(const QRectF &frame);
    // The covered rectangle in the window's coordinates.
    QRect coveredRect() const;
    // Runs the transition to its end at once.
    void finishAnimations();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterShow();
    void afterClose();
    void post(const char *name);
    QPoint offscreenOffset(bool appearing) const;

    bool m_shown = false;
    bool m_closing = false;
    bool m_animates = true;
    int m_direction = 0;
    bool m_overlayTitleBar = true;
    bool m_closeOnClick = true;
    bool m_wasResizable = false;
    QSize m_savedMinimum;
    QSize m_savedMaximum;
    QBrush m_background;
    ModalOverlayDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_parentWindow;
    QPointer<OverlayView> m_overlay;
    QPointer<QVariantAnimation> m_transition;
};
