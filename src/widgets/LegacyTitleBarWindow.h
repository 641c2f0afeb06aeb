#pragma once

#include "widgets/AdaptiveTitleBarWindow.h"

#include <QPointer>
#include <array>
#include <optional>

class MovableByBackgroundContainerView;
class TrafficLightButton;

// The fallback window: it paints a title bar of any height and an optional bottom bar
// itself (gradients, separators, a light texture, the title), lays the window buttons out
// anew inside the taller bar (in a row or a column, centred or at a top margin), places
// the full-screen button at the right, and keeps the content between the two bars.
class LegacyTitleBarWindow : public AdaptiveTitleBarWindow {
    Q_OBJECT
public:
    explicit LegacyTitleBarWindow(QWidget *parent = nullptr);
    ~LegacyTitleBarWindow() override;

    // Process-wide values, taken once from the desktop's standard placement.
    static double minimumTitleBarHeight();
    static double defaultTrafficLightLeftMargin();
    static double defaultTrafficLightSeparation();

    // Default looks, for the window drawn as main window or not.
    static QGradientStops defaultTitleBarGradient(bool drawsAsMain);
    static QGradientStops defaultBottomBarGradient(bool drawsAsMain);
    static QColor defaultBaselineSeparatorColor(bool drawsAsMain);
    static QColor defaultTitleTextColor(bool drawsAsMain);

    QWidget *titleBarView() const override { return m_titleBarView; }
    QWidget *bottomBarView() const { return m_bottomBarView; }
    QWidget *contentView() const override { return m_contentView; }
    QAbstractButton *standardWindowButton(int kind) const override;
    // The button laid out for a kind: the program's own when it set one, else the window's.
    QAbstractButton *buttonToLayOut(int kind) const;

    void setTitleBarHeight(double height) override { setTitleBarHeight(height, true); }
    void setTitleBarHeight(double height, bool adjustWindowFrame);
    double titleBarHeight() const override { return m_titleBarHeight; }
    void setCenterTrafficLightButtons(bool center) override;
    bool centerTrafficLightButtons() const override { return m_centerTrafficLightButtons; }
    void setTrafficLightButtonsLeftMargin(double margin) override;
    double trafficLightButtonsLeftMargin() const override { return m_trafficLightButtonsLeftMargin; }
    void setCenterFullScreenButton(bool center) override;
    bool centerFullScreenButton() const { return m_centerFullScreenButton; }

    void setShowsTitle(bool shows) override;
    bool showsTitle() const { return m_showsTitle; }
    void setShowsTitleInFullscreen(bool shows) override { m_showsTitleInFullscreen = shows; }
    bool showsTitleInFullscreen() const { return m_showsTitleInFullscreen; }
    void setVerticallyCenterTitle(bool center) override;
    bool verticallyCenterTitle() const { return m_verticallyCenterTitle; }
    void setHideTitleBarInFullScreen(bool hide) override { m_hideTitleBarInFullScreen = hide; }
    bool hideTitleBarInFullScreen() const { return m_hideTitleBarInFullScreen; }
    void setShowsBaselineSeparator(bool shows) override;
    bool showsBaselineSeparator() const { return m_showsBaselineSeparator; }
    void setDrawsTitlePatternOverlay(bool draws) override { m_drawsTitlePatternOverlay = draws; }
    bool drawsTitlePatternOverlay() const { return m_drawsTitlePatternOverlay; }
    void setTitleFont(const QFont &font) override { m_titleFont = font; }
    void setTitleBarGradient(const QGradientStops &stops) override { m_titleBarGradient = stops; }
    void setInactiveTitleBarGradient(const QGradientStops &stops) override { m_inactiveTitleBarGradient = stops; }
    void setBaselineSeparatorColor(const QColor &color) override { m_baselineSeparatorColor = color; }
    void setInactiveBaselineSeparatorColor(const QColor &color) override { m_inactiveBaselineSeparatorColor = color; }
    void setTitleTextColor(const QColor &color) override { m_titleTextColor = color; }
    void setInactiveTitleTextColor(const QColor &color) override { m_inactiveTitleTextColor = color; }
    void setTitleTextShadow(const TextShadow &shadow) override { m_titleTextShadow = shadow; }
    void setInactiveTitleTextShadow(const TextShadow &shadow) override { m_inactiveTitleTextShadow = shadow; }
    void setTitleBarDrawingBlock(DrawingBlock block) override { m_titleBarDrawingBlock = std::move(block); }
    const DrawingBlock &titleBarDrawingBlock() const { return m_titleBarDrawingBlock; }
    void setTitleBarView(QWidget *view) override;

    void setBottomBarHeight(double height) override;
    double bottomBarHeight() const { return m_bottomBarHeight; }
    void setBottomBarView(QWidget *view) override;
    void setShowsBottomBarSeparator(bool shows) override;
    bool showsBottomBarSeparator() const { return m_showsBottomBarSeparator; }
    void setBottomBarGradient(const QGradientStops &stops) override { m_bottomBarGradient = stops; }
    void setInactiveBottomBarGradient(const QGradientStops &stops) override { m_inactiveBottomBarGradient = stops; }
    void setBottomBarDrawingBlock(DrawingBlock block) override { m_bottomBarDrawingBlock = std::move(block); }
    const DrawingBlock &bottomBarDrawingBlock() const { return m_bottomBarDrawingBlock; }

    void setCloseButton(QAbstractButton *button) override { setUserButton(0, button); }
    void setMinimizeButton(QAbstractButton *button) override { setUserButton(1, button); }
    void setZoomButton(QAbstractButton *button) override { setUserButton(2, button); }
    void setFullScreenButton(QAbstractButton *button) override { setUserButton(3, button); }
    void setVerticalTrafficLightButtons(bool vertical) override;
    bool verticalTrafficLightButtons() const { return m_verticalTrafficLightButtons; }
    void setTrafficLightButtonsTopMargin(double margin) override { m_trafficLightButtonsTopMargin = margin; }
    double trafficLightButtonsTopMargin() const { return m_trafficLightButtonsTopMargin; }
    void setTrafficLightSeparation(double separation) override;
    double trafficLightSeparation() const { return m_trafficLightSeparation; }
    void setFullScreenButtonRightMargin(double margin) override;
    double fullScreenButtonRightMargin() const { return m_fullScreenButtonRightMargin; }
    void setFullScreenButtonTopMargin(double margin) override { m_fullScreenButtonTopMargin = margin; }
    void setMouseDragDetectionThreshold(double threshold) override;
    double mouseDragDetectionThreshold() const;

    // The window is the active one of an active application.
    bool drawsAsMainWindow() const;

    // Paints one bar: gradient, separator when asked, and the title bar's texture and accent.
    void drawWindowBackgroundLayers(QPainter &painter, const QRectF &rect, int edge, bool showsSeparator,
                                    const QPainterPath *clip) const;
    // Where the title goes in `bar` (a title bar view of this window), and drawing it.
    QRectF titleFrame(const QWidget *bar) const;
    void drawTitle(QPainter &painter, const QWidget *bar) const;

    // The content view's frame, between the bars.
    QRect contentViewFrame() const;

    void setFrame(const QRect &frame, bool display) override;

    // A double click on the bar minimises only when the user chose that.
    void titleBarDoubleClicked() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setUp();
    void setUserButton(int slot, QAbstractButton *button);
    void layoutTrafficLightsAndContent();
    void updateTitleBarView();
    void updateBottomBarView();
    void enterOrLeaveFullScreen(bool entering);
    bool hasCustomTitleAttributes() const;

    MovableByBackgroundContainerView *m_titleBarContainer = nullptr;
    MovableByBackgroundContainerView *m_bottomBarContainer = nullptr;
    QPointer<QWidget> m_titleBarView;
    QPointer<QWidget> m_bottomBarView;
    QWidget *m_contentView = nullptr;
    // The window's own close, minimise, zoom and full-screen buttons, and the program's.
    std::array<TrafficLightButton *, 4> m_platformButtons{};
    std::array<QPointer<QAbstractButton>, 4> m_userButtons{};

    double m_titleBarHeight = 0.0;
    double m_cachedTitleBarHeight = 0.0;
    double m_bottomBarHeight = 0.0;
    bool m_showsTitle = false;
    bool m_showsTitleInFullscreen = false;
    bool m_verticallyCenterTitle = false;
    bool m_hideTitleBarInFullScreen = false;
    bool m_showsBaselineSeparator = true;
    bool m_showsBottomBarSeparator = true;
    bool m_drawsTitlePatternOverlay = true;
    bool m_centerTrafficLightButtons = true;
    bool m_verticalTrafficLightButtons = false;
    bool m_centerFullScreenButton = false;
    bool m_fullScreenButtonRightMarginWasSet = false;
    double m_trafficLightButtonsLeftMargin = 0.0;
    double m_trafficLightButtonsTopMargin = 3.0;
    double m_trafficLightSeparation = 0.0;
    double m_fullScreenButtonRightMargin = 0.0;
    double m_fullScreenButtonTopMargin = 3.0;

    std::optional<QFont> m_titleFont;
    std::optional<QGradientStops> m_titleBarGradient, m_inactiveTitleBarGradient;
    std::optional<QGradientStops> m_bottomBarGradient, m_inactiveBottomBarGradient;
    std::optional<QColor> m_baselineSeparatorColor, m_inactiveBaselineSeparatorColor;
    std::optional<QColor> m_titleTextColor, m_inactiveTitleTextColor;
    std::optional<TextShadow> m_titleTextShadow, m_inactiveTitleTextShadow;
    DrawingBlock m_titleBarDrawingBlock;
    DrawingBlock m_bottomBarDrawingBlock;
};
