#pragma once

#include <QColor>
#include <QFont>
#include <QGradient>
#include <QPointF>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QPainter;
class QPainterPath;
class TitleBarWindowDelegate;

// A frameless top-level window that draws its own tall title bar: its own close, minimise
// and zoom buttons, a title-bar view into which the program puts its buttons and artwork,
// a content view below, dragging from the bar and resizing from the window's edges.
//
// Two kinds exist. `create` makes the tall window (a `DefensiveTitleBarWindow`) wherever
// the window system can move and resize a frameless window itself, which every supported
// desktop can; the `LegacyTitleBarWindow`, which draws gradient bars and tracks drags by
// hand, is the fallback. Code written for either calls the operations declared here:
// those that only the legacy window implements do nothing on the tall one.
class AdaptiveTitleBarWindow : public QWidget {
    Q_OBJECT
public:
    // Edges of the window's two bars, as the drawing blocks receive them.
    enum Edge { BottomEdge = 1, TopEdge = 3 };

    // What a double click on the title bar's background does, by the user's choice.
    enum class DoubleClickAction { Zoom, Minimize, None };

    struct TextShadow {
        QColor color;
        QPointF offset;
        double blurRadius = 0.0;
    };
    // Draws over a bar: (painter, draws as main window, rectangle, edge, clip path or null).
    using DrawingBlock = std::function<void(QPainter &, bool, const QRectF &, int, const QPainterPath *)>;

    // Whether the tall window can be used here; tested once per process and cached.
    static bool supportsTallTitleBar();
    // Makes the window of the kind the system supports.
    static AdaptiveTitleBarWindow *create(QWidget *parent = nullptr);
    // Replaces the system test, for tests: 1 tall, 0 legacy, -1 test again.
    static void setSystemTestResultForTesting(int result);

    // The height of the desktop's standard title bar; no title bar is lower.
    static double standardTitleBarHeight();

    // The user's double-click choice; the desktop convention (zoom) until set.
    static DoubleClickAction doubleClickAction();
    static void setDoubleClickAction(DoubleClickAction action);

    ~AdaptiveTitleBarWindow() override;

    // The view that holds the title bar's content (and the window buttons).
    virtual QWidget *titleBarView() const = 0;
    // The view below the title bar that holds the window's content.
    virtual QWidget *contentView() const = 0;
    // The window's close (0), minimise (1), zoom (2) or full-screen (7) button, or null.
    virtual QAbstractButton *standardWindowButton(int kind) const = 0;

    virtual void setTitleBarHeight(double height) = 0;
    virtual double titleBarHeight() const = 0;
    virtual void setCenterTrafficLightButtons(bool center) = 0;
    virtual bool centerTrafficLightButtons() const = 0;
    virtual void setTrafficLightButtonsLeftMargin(double margin) = 0;
    virtual double trafficLightButtonsLeftMargin() const = 0;
    virtual void setCenterFullScreenButton(bool center) = 0;

    // The window's frame in screen coordinates, and setting it (`display` repaints at once).
    QRect frame() const { return geometry(); }
    virtual void setFrame(const QRect &frame, bool display);

    void setDelegate(TitleBarWindowDelegate *delegate) { m_delegate = delegate; }
    TitleBarWindowDelegate *delegate() const { return m_delegate; }

    // Operations of the legacy window. Here they accept the call and do nothing, so that
    // code written for that window runs unchanged on the tall one.
    virtual void setShowsTitle(bool) {}
    virtual void setShowsTitleInFullscreen(bool) {}
    virtual void setVerticallyCenterTitle(bool) {}
    virtual void setHideTitleBarInFullScreen(bool) {}
    virtual void setShowsBaselineSeparator(bool) {}
    virtual void setDrawsTitlePatternOverlay(bool) {}
    virtual void setTitleFont(const QFont &) {}
    virtual void setTitleBarGradient(const QGradientStops &) {}
    virtual void setInactiveTitleBarGradient(const QGradientStops &) {}
    virtual void setBaselineSeparatorColor(const QColor &) {}
    virtual void setInactiveBaselineSeparatorColor(const QColor &) {}
    virtual void setTitleTextColor(const QColor &) {}
    virtual void setInactiveTitleTextColor(const QColor &) {}
    virtual void setTitleTextShadow(const TextShadow &) {}
    virtual void setInactiveTitleTextShadow(const TextShadow &) {}
    virtual void setTitleBarDrawingBlock(DrawingBlock) {}
    virtual void setTitleBarView(QWidget *) {}
    virtual void setBottomBarHeight(double) {}
    virtual void setBottomBarView(QWidget *) {}
    virtual void setShowsBottomBarSeparator(bool) {}
    virtual void setBottomBarGradient(const QGradientStops &) {}
    virtual void setInactiveBottomBarGradient(const QGradientStops &) {}
    virtual void setBottomBarDrawingBlock(DrawingBlock) {}
    virtual void setCloseButton(QAbstractButton *) {}
    virtual void setMinimizeButton(QAbstractButton *) {}
    virtual void setZoomButton(QAbstractButton *) {}
    virtual void setFullScreenButton(QAbstractButton *) {}
    virtual void setVerticalTrafficLightButtons(bool) {}
    virtual void setTrafficLightButtonsTopMargin(double) {}
    virtual void setTrafficLightSeparation(double) {}
    virtual void setFullScreenButtonRightMargin(double) {}
    virtual void setFullScreenButtonTopMargin(double) {}
    virtual void setMouseDragDetectionThreshold(double) {}

    // A double click on the title bar's background: the user's choice of action.
    virtual void titleBarDoubleClicked();

    // While locked the window can be neither zoomed, minimised nor resized from its edges,
    // by its buttons, a double click or the pointer; the zoom and minimise buttons are
    // disabled. Unlocking restores all of it.
    void setWindowControlsLocked(bool locked);
    bool windowControlsLocked() const { return m_controlsLocked; }

public slots:
    // The standard buttons' actions.
    void performClose();
    void performMiniaturize();
    void performZoom();
    void toggleFullScreen();

signals:
    // The window became active or inactive, or entered or left full screen: bars and
    // buttons that look different then redraw.
    void windowStateLooksChanged();

protected:
    explicit AdaptiveTitleBarWindow(QWidget *parent = nullptr);

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

    void notifyDelegateDidResize();

private:
    TitleBarWindowDelegate *m_delegate = nullptr;
    bool m_controlsLocked = false;
};
