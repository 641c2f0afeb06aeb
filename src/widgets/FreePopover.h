#pragma once

#include "widgets/FreePopoverWindow.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QPointF>

class QVariantAnimation;
class QGraphicsOpacityEffect;

// A popover placed at a point of a window rather than at a widget: its arrow tip (drawn or
// not) lies on the point, it can choose its placement among twelve, fades in and out, and
// can close when it loses the keyboard focus or the application becomes inactive. Its
// layer is a child widget of the window, raised over the window's content; "the screen"
// for its placement rules is the window's rectangle.
//
// Points handed to it are in the window's y-up coordinates (origin bottom-left); the
// conversion to Qt's y-down coordinates happens once, here.
class FreePopover : public QObject {
    Q_OBJECT
public:
    static constexpr int FadeMs = 250;

    explicit FreePopover(QWidget *contentView, QObject *parent = nullptr);
    ~FreePopover() override;

    FreePopoverWindow *popoverWindow() const { return m_window; }
    QWidget *contentView() const { return m_window->popoverContentView(); }

    void displayPopoverInWindow(QWidget *window, const QPointF &yUpPoint, bool chooseBestLocation = false);
    // The placement that fits in `window` around `yUpPoint` (rules of the placements).
    int bestPositionInWindow(QWidget *window, const QPointF &yUpPoint) const;
    void movePopoverToPoint(const QPointF &yUpPoint);
    void closePopover();
    bool isVisible() const;

    bool animates() const { return m_animates; }
    void setAnimates(bool on) { m_animates = on; }
    bool closesWhenPopoverResignsKey() const { return m_closesOnResignKey; }
    void setClosesWhenPopoverResignsKey(bool on) { m_closesOnResignKey = on; }
    bool closesWhenApplicationBecomesInactive() const { return m_closesWhenInactive; }
    void setClosesWhenApplicationBecomesInactive(bool on) { m_closesWhenInactive = on; }

    // Forwarded to the window and its frame view.
    int position() const { return m_window->popoverPosition(); }
    void setPosition(int position) { m_window->setPopoverPosition(position); }
    void setDistance(double value) { m_window->setDistance(value); }
    void setArrowHeight(double value) { m_window->setArrowHeight(value); }
    void setBorderWidth(double value) { m_window->setBorderWidth(value); }
    void setViewMargin(double value) { m_window->setViewMargin(value); }
    void setBorderColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(double radius);
    void setDrawsArrow(bool on);
    void setArrowWidth(double width);
    void setDrawRoundCornerBesideArrow(bool on);
    void setMovable(bool on) { m_window->popoverWindowFrame()->movable = on; }
    void setResizable(bool on) { m_window->popoverWindowFrame()->resizable = on; }

    // Runs a fade to its end at once.
    void finishAnimations();

signals:
    void didClose();

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void fadeTo(double opacity);
    void hideNow();
    FreePopoverWindowFrame *frame() const { return m_window->popoverWindowFrame(); }

    QPointer<FreePopoverWindow> m_window;
    bool m_animates = true;
    bool m_closesOnResignKey = false;
    bool m_closesWhenInactive = false;
    bool m_closing = false;
    QPointer<QVariantAnimation> m_fade;
};
