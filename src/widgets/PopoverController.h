#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class PopoverWindow;
class QMouseEvent;

// Shows a content widget in a popover: a rounded box with an arrow pointing at a rectangle
// of an anchor widget, laid over the anchor's top-level window. It picks the side of the
// anchor that fits in the window, animates in and out, follows the anchor when it moves,
// and closes on Esc, when the popover loses the keyboard focus (focus or a click going
// elsewhere in the application), when the application becomes inactive, or on request.
//
// The usual pattern, at a button that toggles its popover:
//
//     if (PopoverController::closeIfShown(m_popover))
//         return;
//     m_popover = PopoverController::createItemEdit(new RecordEditor, this);
//     m_popover->setWillShowBlock([](PopoverController *p) { /* fill p->contentView() */ });
//     m_popover->showRelativeToRect(button->rect(), button, 2);
class PopoverController : public QObject {
    Q_OBJECT
public:
    using Block = std::function<void(PopoverController *)>;
    using ShouldCloseBlock = std::function<bool(PopoverController *)>;

    // Who asks for a close: the close rules treat a loss of focus and a switch away from
    // the application differently from a plain request.
    enum class CloseSender { Request, ResignKey, ApplicationInactive };

    explicit PopoverController(QObject *parent = nullptr);
    // A controller showing `contentView`, which the popover takes over.
    explicit PopoverController(QWidget *contentView, QObject *parent = nullptr);
    ~PopoverController() override;

    // --- presets: border width 2, fade in and out, palette colours ---
    // Editors and forms: close on Esc only.
    void setDefaultPropertiesItemEdit();
    // Confirmations, warnings and messages: close on Esc, on losing the focus and when the
    // application becomes inactive.
    void setDefaultPropertiesItemWarning();
    // The edit look with the caller's three close rules.
    void setDefaultProperties(bool closesOnEscape, bool closesOnResignKey, bool closesWhenInactive);

    // A new controller for `content` with a preset, made for one opening: it deletes itself
    // once closed (hold it in a QPointer).
    static PopoverController *createItemEdit(QWidget *content, QObject *parent = nullptr);
    static PopoverController *createItemWarning(QWidget *content, QObject *parent = nullptr);
    static PopoverController *createWithCloseRules(QWidget *content, bool closesOnEscape,
                                                   bool closesOnResignKey, bool closesWhenInactive,
                                                   QObject *parent = nullptr);
    // The second press of an opening button: when the popover in `slot` is shown, asks it
    // to close, drops it from the slot and answers true, so that the caller opens nothing.
    // Answers false when there is nothing shown (or the popover refused to close).
    static bool closeIfShown(QPointer<PopoverController> &slot);

    // --- content ---
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    // Size of the content area without the arrow margins; setting it resizes a shown
    // popover on its current side (animated when `animates`).
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);

    // --- look (kept by the frame view) ---
    QColor color() const;
    void setColor(const QColor &color);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    qreal borderWidth() const;
    void setBorderWidth(qreal width);
    QColor topHighlightColor() const;
    void setTopHighlightColor(const QColor &color);
    qreal cornerRadius() const;
    void setCornerRadius(qreal radius);
    QSizeF arrowSize() const;
    void setArrowSize(const QSizeF &size);
    // Side of the anchor the popover stands on (PopoverGeometry::ArrowDirection); 1 until
    // the first show, 0 after a close.
    quint64 arrowDirection() const;

    // --- close rules; they take effect at the next show ---
    bool closesWhenEscapeKeyPressed() const { return m_closesOnEscape; }
    void setClosesWhenEscapeKeyPressed(bool on) { m_closesOnEscape = on; }
    bool closesWhenPopoverResignsKey() const { return m_closesOnResignKey; }
    void setClosesWhenPopoverResignsKey(bool on) { m_closesOnResignKey = on; }
    bool closesWhenApplicationBecomesInactive() const { return m_closesWhenInactive; }
    void setClosesWhenApplicationBecomesInactive(bool on) { m_closesWhenInactive = on; }

    // A transient popover (a panel, a message, a confirmation) closes when another popover
    // opens in its window, unless that one opens from inside it. By default the popovers
    // that close on losing the focus are transient; editors holding typed input are not.
    bool isTransient() const { return m_transient.value_or(m_closesOnResignKey); }
    void setTransient(bool on) { m_transient = on; }

    // --- animation: 0 pop, 1 fade in only, 2 fade out only, 3 fade in and out ---
    bool animates() const { return m_animates; }
    void setAnimates(bool on) { m_animates = on; }
    qint64 animationType() const { return m_animationType; }
    void setAnimationType(qint64 type) { m_animationType = type; }

    // --- blocks around showing and closing ---
    void setWillShowBlock(Block block) { m_willShow = std::move(block); }
    void setDidShowBlock(Block block) { m_didShow = std::move(block); }
    void setWillCloseBlock(Block block) { m_willClose = std::move(block); }
    void setDidCloseBlock(Block block) { m_didClose = std::move(block); }
    // A veto on close requests (not on forced closes).
    void setShouldCloseBlock(ShouldCloseBlock block) { m_shouldClose = std::move(block); }

    // Deletes the controller (and its popover) once a close has completed.
    bool deletesWhenClosed() const { return m_deletesWhenClosed; }
    void setDeletesWhenClosed(bool on) { m_deletesWhenClosed = on; }

    // Where the keyboard goes when the shown popover closes holding it: the widget that had
    // it before the popover showed, unless the popover's work has moved it on (a record
    // saved goes to its row in the table).
    void setFocusAfterClose(QWidget *widget) { m_previousFocus = widget; }

    // --- state ---
    QWidget *positionView() const { return m_positionView; }
    PopoverWindow *popoverWindow() const;
    bool popoverIsVisible() const;
    bool shown() const { return popoverIsVisible(); }
    // The popover holds the keyboard focus.
    bool isKey() const;

    // --- showing and closing ---
    // Shows the popover at `rect` (in `view`'s coordinates), following the anchor. The
    // preferred edge picks the side: 0 right of the anchor, 1 above it, 2 left of it,
    // 3 (and any other value) below it; another side is taken when that one does not fit
    // in the window, and when none fits the popover is held inside the window, its arrow
    // still pointing at the anchor (PopoverGeometry).
    void showRelativeToRect(const QRectF &rect, QWidget *view, qint64 preferredEdge);
    void presentPopover(const QRectF &rect, QWidget *view, quint64 preferredArrowDirection,
                        bool anchorsToPositionView);
    // A close request that the close rules and the should-close block may refuse.
    void closePopover(CloseSender sender = CloseSender::Request);
    void close() { closePopover(CloseSender::Request); }
    // Closes without asking.
    void forceClosePopover();
    // Chooses the side again (the current one preferred) without moving the popover.
    void recalculateAndResetArrowDirection();

    // --- geometry, in the y-up plane of the anchor's top-level window ---
    // The frame on `direction` for that content size, kept inside the window.
    QRectF popoverFrameWithSize(const QSizeF &contentSize, quint64 direction) const;
    // The same frame in the top-level window's own (y-down) coordinates.
    QRectF popoverFrameInWindow(const QSizeF &contentSize, quint64 direction) const;
    QRectF anchorRectInScreen() const { return m_anchorScreenRect; }
    QRectF anchorRectInView() const { return m_anchorViewRect; }
    // The top-level window's rectangle (y-up, origin 0), or empty without a window.
    QRectF screenRect() const;

    // --- callbacks ---
    void animationDidStop(bool finished);
    void applicationDidBecomeActive();
    void checkPopoverKeyWindowStatus();

signals:
    // After an animated show has ended with the popover fully visible.
    void popoverDidShow(PopoverController *controller);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialise();
    void applyPreset(QPalette::ColorRole border, bool esc, bool resign, bool inactive);
    QWidget *parentWindow() const;
    QRectF computeAnchorScreenRect() const;
    quint64 arrowDirectionWithPreferredArrowDirection(quint64 preferred) const;
    void setWindowFrame(const QRectF &frameInWindow, bool animate);
    void moveWindowTo(const QRect &frameInWindow);
    void attachToParentWindow();
    void registerObservers(bool anchors);
    void removeObservers();
    void positionViewFrameChanged();
    bool pressIsOnPopoverOrAnchor(QWidget *widget, const QMouseEvent *press) const;
    void onFocusChanged(QWidget *old, QWidget *now);
    void resignKey();
    void closePopoverAndResetVariables();
    void closeTransientPopoversAround(QWidget *anchor);

    QPointer<QWidget> m_contentView;
    QPointer<PopoverWindow> m_window;
    QSizeF m_contentSize;
    // The preset's border role, kept for a popover window made afresh.
    std::optional<QPalette::ColorRole> m_presetBorderRole;
    bool m_closesOnEscape = true;
    bool m_closesOnResignKey = true;
    bool m_closesWhenInactive = false;
    std::optional<bool> m_transient;
    bool m_animates = true;
    qint64 m_animationType = 0;
    bool m_deletesWhenClosed = false;
    Block m_willShow, m_didShow, m_willClose, m_didClose;
    ShouldCloseBlock m_shouldClose;

    QPointer<QWidget> m_positionView;
    QPointer<QWidget> m_parentWindow;
    QPointer<QWidget> m_previousFocus;
    QRectF m_anchorViewRect;
    QRectF m_anchorScreenRect;
    bool m_closing = false;
    bool m_key = false;
    bool m_observingAnchor = false;
    bool m_observingClicks = false;
    QList<QMetaObject::Connection> m_observations;
};
