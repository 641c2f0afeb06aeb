#pragma once

#include "widgets/AdaptiveTitleBarWindow.h"

#include <array>

class TallTitleBarView;
class TrafficLightButton;

// The tall window: a title bar of settable height drawn over the top of the window, with
// the close, minimise and zoom buttons laid out by the window itself, and the content
// view filling the rest. Its title is hidden unless asked for.
class TallTitleBarWindow : public AdaptiveTitleBarWindow {
    Q_OBJECT
public:
    explicit TallTitleBarWindow(QWidget *parent = nullptr);

    static bool supportsVibrantAppearances() { return true; }
    // The height of the desktop's standard title bar; no bar is lower.
    static double defaultTitleBarHeight();
    // Where the window buttons sit in a standard bar, measured at each window's set-up
    // (the last set-up wins): x of the close button, and its distance from the bar's top.
    static double defaultTrafficLightLeftMargin();
    static double defaultTrafficLightTopMargin();

    QWidget *titleBarView() const override;
    QWidget *contentView() const override { return m_contentView; }
    QAbstractButton *standardWindowButton(int kind) const override;
    // Close, minimise and zoom, in that order.
    QList<QAbstractButton *> standardButtons() const;

    // Grows the bar to `height` (at least the standard height); the window grows by the
    // change so that the content keeps its size and the top edge stays where it is.
    void setTitleBarHeight(double height) override;
    double titleBarHeight() const override { return m_titleBarHeight; }
    void setCenterTrafficLightButtons(bool center) override;
    bool centerTrafficLightButtons() const override { return m_centerTrafficLightButtons; }
    // Takes effect at the next layout.
    void setTrafficLightButtonsLeftMargin(double margin) override { m_trafficLightButtonsLeftMargin = margin; }
    double trafficLightButtonsLeftMargin() const override { return m_trafficLightButtonsLeftMargin; }
    // The tall window has no full-screen button of its own.
    void setCenterFullScreenButton(bool) override {}

    void setHidesTitle(bool hides);
    bool hidesTitle() const { return m_hidesTitle; }

    void setVibrantDarkAppearance();
    void setVibrantLightAppearance();
    void setAquaAppearance();
    // Replaces the content view by a `VisualEffectView` of the given material, moving every
    // child of the old content view across with its frame.
    void setContentViewAppearance(int material);
    void setContentViewAppearanceVibrantDark() { setContentViewAppearance(2); }
    void setContentViewAppearanceVibrantLight() { setContentViewAppearance(1); }

    // Puts `replacement` in the place of `old`: with `resizing` it takes old's frame; it
    // takes over old's children with their frames; when old was the content view the
    // replacement becomes the content view. The old view is dropped.
    QWidget *replaceSubview(QWidget *old, QWidget *replacement, bool resizing);
    template <class View> View *replaceSubviewWithViewOfClass(QWidget *old)
    {
        auto *view = new View;
        replaceSubview(old, view, true);
        return view;
    }

    void setFrame(const QRect &frame, bool display) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUp();
    void setNeedsLayout();
    int visibleTitleBarHeight() const;

    TallTitleBarView *m_titleBar = nullptr;
    QWidget *m_contentView = nullptr;
    std::array<TrafficLightButton *, 3> m_standardButtons{};
    double m_titleBarHeight = 0.0;
    bool m_centerTrafficLightButtons = true;
    bool m_hidesTitle = true;
    double m_trafficLightButtonsLeftMargin = 0.0;
};
