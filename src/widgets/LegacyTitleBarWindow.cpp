/*
 * Lays out and paints a window whose title bar and bottom bar are containers above and below a
 * content view. setUp makes the containers, bar views and window buttons; after that, setters
 * store a value and then run the layout, refresh a bar, or both. layoutTrafficLightsAndContent
 * places everything from the stored values, and resizing, showing, setFrame and full-screen
 * changes lead to it as well. The drawing methods take a painter from their caller and choose
 * active or inactive colours by drawsAsMainWindow, with defaults where no custom value is set.
 */
#include "widgets/LegacyTitleBarWindow.h"

#include "widgets/AutoresizingMask.h"
#include "widgets/BottomBarView.h"
#include "widgets/MovableByBackgroundContainerView.h"
#include "widgets/NoiseTexture.h"
#include "widgets/TitlebarView.h"
#include "widgets/TrafficLightButton.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWindowStateChangeEvent>
#include <cmath>

namespace {
// The desktop's standard placement of the window buttons, from which the process-wide
// defaults are taken.
constexpr double PlatformCloseButtonX = 8.0;
constexpr double PlatformButtonSeparation = 6.0;
constexpr double PlatformFullScreenRightMargin = 8.0;

// Level and alpha run from 0 to 1, which is why callers divide 8-bit greys by 255.
QColor grey(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

QGradientStops twoStops(const QColor &from, const QColor &to)
{
    return {{0.0, from}, {1.0, to}};
}
} // namespace

LegacyTitleBarWindow::LegacyTitleBarWindow(QWidget *parent)
    : AdaptiveTitleBarWindow(parent)
{
    setUp();
}

LegacyTitleBarWindow::~LegacyTitleBarWindow() = default;

double LegacyTitleBarWindow::minimumTitleBarHeight()
{
    // Measured on the first call and kept for the run, so a later change of the standard height
    // does not show here.
    static const double height = standardTitleBarHeight();
    return height;
}

double LegacyTitleBarWindow::defaultTrafficLightLeftMargin()
{
    return PlatformCloseButtonX;
}

double LegacyTitleBarWindow::defaultTrafficLightSeparation()
{
    return PlatformButtonSeparation;
}

// Stop 0 is the bottom edge, because drawWindowBackgroundLayers runs its gradient upwards: the
// active bar goes from grey 180 at the bottom to 235 at the top.
QGradientStops LegacyTitleBarWindow::defaultTitleBarGradient(bool drawsAsMain)
{
    if (drawsAsMain)
        return {{0.0, grey(180 / 255.0)}, {0.25, grey(195 / 255.0)}, {0.5, grey(210 / 255.0)}, {1.0, grey(235 / 255.0)}};
    return twoStops(grey(225 / 255.0), grey(250 / 255.0));
}

QGradientStops LegacyTitleBarWindow::defaultBottomBarGradient(bool drawsAsMain)
{
    return drawsAsMain ? twoStops(grey(180 / 255.0), grey(210 / 255.0))
                       : twoStops(grey(225 / 255.0), grey(235 / 255.0));
}

QColor LegacyTitleBarWindow::defaultBaselineSeparatorColor(bool drawsAsMain)
{
    return drawsAsMain ? grey(104 / 255.0) : grey(167 / 255.0);
}

QColor LegacyTitleBarWindow::defaultTitleTextColor(bool drawsAsMain)
{
    // The inactive title is the same grey at half opacity, so it blends with whatever the bar has
    // painted beneath it.
    return grey(56 / 255.0, drawsAsMain ? 1.0 : 0.5);
}

void LegacyTitleBarWindow::setUp()
{
    // The fields are assigned directly because several setters run the layout, which dereferences
    // the containers and buttons made further down.
    m_showsBaselineSeparator = true;
    m_showsBottomBarSeparator = true;
    m_centerTrafficLightButtons = true;
    m_titleBarHeight = minimumTitleBarHeight();
    m_cachedTitleBarHeight = m_titleBarHeight;
    m_trafficLightButtonsLeftMargin = defaultTrafficLightLeftMargin();
    m_trafficLightButtonsTopMargin = 3.0;
    m_fullScreenButtonTopMargin = 3.0;
    m_trafficLightSeparation = defaultTrafficLightSeparation();
    m_drawsTitlePatternOverlay = true;

    // The size comes before the buttons because the full-screen button's starting place is worked
    // out from width(): at 800, a button 14 wide starts at 800 - 14 - 8 = 778.
    resize(800, 600);
    m_contentView = new QWidget(this);

    // The bars sit below every other child of the window.
    m_titleBarContainer = new MovableByBackgroundContainerView(this);
    m_bottomBarContainer = new MovableByBackgroundContainerView(this);
    m_titleBarContainer->setGeometry(0, 0, 0, 0);
    m_bottomBarContainer->setGeometry(0, 0, 0, 0);
    // Each lower() sends its widget to the very bottom, so the title bar container, lowered last,
    // ends up beneath the bottom bar's.
    m_bottomBarContainer->lower();
    m_titleBarContainer->lower();
    setTitleBarView(new TitlebarView(this, m_titleBarContainer));
    setBottomBarView(new BottomBarView(this, m_bottomBarContainer));

    // The order fixes the slots: 0 close, 1 minimize, 2 zoom, 3 full screen. The connections
    // below, setUserButton and the layout all index by it.
    const TrafficLightButton::Kind kinds[] = {TrafficLightButton::Close, TrafficLightButton::Minimize,
                                              TrafficLightButton::Zoom, TrafficLightButton::FullScreen};
    for (int i = 0; i < 4; ++i)
        m_platformButtons[i] = new TrafficLightButton(kinds[i], this);
    connect(m_platformButtons[0], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performClose);
    connect(m_platformButtons[1], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performMiniaturize);
    connect(m_platformButtons[2], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performZoom);
    connect(m_platformButtons[3], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::toggleFullScreen);
    // The desktop's own place for the full-screen button; the first layout measures its
    // right margin from here.
    TrafficLightButton *fullScreen = m_platformButtons[3];
    fullScreen->move(int(width() - fullScreen->width() - PlatformFullScreenRightMargin), 0);

    connect(this, &AdaptiveTitleBarWindow::windowStateLooksChanged, this, [this] {
        updateTitleBarView();
        updateBottomBarView();
    });
    // drawsAsMainWindow also depends on the application's state, so the bars are refreshed when
    // that changes. With the window as context object, the connection ends when the window is
    // destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] {
        updateTitleBarView();
        updateBottomBarView();
    });
    layoutTrafficLightsAndContent();
}

// Returns the built-in button even where a user button has taken its place; buttonToLayOut gives
// the one in use. Full screen is mapped to slot 3, the other kinds serve as slot numbers directly,
// and a number outside 0 to 3 gives null.
QAbstractButton *LegacyTitleBarWindow::standardWindowButton(int kind) const
{
    const int slot = kind == TrafficLightButton::FullScreen ? 3 : kind;
    if (slot < 0 || slot > 3)
        return nullptr;
    return m_platformButtons[slot];
}

QAbstractButton *LegacyTitleBarWindow::buttonToLayOut(int kind) const
{
    const int slot = kind == TrafficLightButton::FullScreen ? 3 : kind;
    if (slot < 0 || slot > 3)
        return nullptr;
    if (m_userButtons[slot])
        return m_userButtons[slot];
    return m_platformButtons[slot];
}

// Puts `button` in place of the built-in one, or brings the built-in one back when it is null.
// `slot` must be 0 to 3, as it indexes the button arrays directly.
void LegacyTitleBarWindow::setUserButton(int slot, QAbstractButton *button)
{
    if (m_userButtons[slot] == button)
        return;
    // The old button is disconnected and unparented but not deleted, so its lifetime passes to the
    // caller and its clicks no longer reach this window.
    if (QAbstractButton *old = m_userButtons[slot]) {
        disconnect(old, &QAbstractButton::clicked, this, nullptr);
        old->hide();
        old->setParent(nullptr);
    }
    m_userButtons[slot] = button;
    TrafficLightButton *platform = m_platformButtons[slot];
    platform->setVisible(button == nullptr);
    if (!button)
        return;
    // setParent moves a widget to (0, 0) and hides it, so the move and the show have to come after
    // it.
    button->setParent(this);
    button->move(platform->pos());
    switch (slot) {
    case 0: connect(button, &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performClose); break;
    case 1: connect(button, &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performMiniaturize); break;
    case 2: connect(button, &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performZoom); break;
    default: connect(button, &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::toggleFullScreen); break;
    }
    // The replacement takes over the built-in button's name, so assistive tools announce it the
    // same way.
    button->setAccessibleName(platform->accessibleName());
    button->show();
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setTitleBarHeight(double height, bool adjustWindowFrame)
{
    if (height == m_titleBarHeight)
        return;
    if (adjustWindowFrame) {
        // The bar grows downwards: the top edge stays where it is.
        QRect frame = geometry();
        // The window grows by as much as the bar, which leaves the content its size: going from 22
        // to 36 adds 14 to the frame's height.
        frame.setHeight(frame.height() + int(std::lround(height - m_titleBarHeight)));
        // Stored before setFrame, because setFrame runs the layout and that reads the new height.
        m_titleBarHeight = height;
        m_cachedTitleBarHeight = height;
        setFrame(frame, true);
    } else {
        // The window keeps its size here, so the content view gains or gives up the difference.
        m_titleBarHeight = height;
        m_cachedTitleBarHeight = height;
    }
    layoutTrafficLightsAndContent();
    updateTitleBarView();
}

// Like the similar setters below, this returns early on an unchanged value. Values that move
// something run the layout; values that affect painting alone refresh the bar concerned.
void LegacyTitleBarWindow::setCenterTrafficLightButtons(bool center)
{
    if (center == m_centerTrafficLightButtons)
        return;
    m_centerTrafficLightButtons = center;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setTrafficLightButtonsLeftMargin(double margin)
{
    if (margin == m_trafficLightButtonsLeftMargin)
        return;
    m_trafficLightButtonsLeftMargin = margin;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setCenterFullScreenButton(bool center)
{
    if (center == m_centerFullScreenButton)
        return;
    m_centerFullScreenButton = center;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setShowsTitle(bool shows)
{
    if (shows == m_showsTitle)
        return;
    m_showsTitle = shows;
    updateTitleBarView();
}

void LegacyTitleBarWindow::setVerticallyCenterTitle(bool center)
{
    if (center == m_verticallyCenterTitle)
        return;
    m_verticallyCenterTitle = center;
    updateTitleBarView();
}

void LegacyTitleBarWindow::setShowsBaselineSeparator(bool shows)
{
    if (shows == m_showsBaselineSeparator)
        return;
    m_showsBaselineSeparator = shows;
    updateTitleBarView();
}

void LegacyTitleBarWindow::setShowsBottomBarSeparator(bool shows)
{
    if (shows == m_showsBottomBarSeparator)
        return;
    m_showsBottomBarSeparator = shows;
    updateBottomBarView();
}

void LegacyTitleBarWindow::setBottomBarHeight(double height)
{
    if (height == m_bottomBarHeight)
        return;
    m_bottomBarHeight = height;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setVerticalTrafficLightButtons(bool vertical)
{
    if (vertical == m_verticalTrafficLightButtons)
        return;
    m_verticalTrafficLightButtons = vertical;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setTrafficLightSeparation(double separation)
{
    if (separation == m_trafficLightSeparation)
        return;
    m_trafficLightSeparation = separation;
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::setFullScreenButtonRightMargin(double margin)
{
    // Set before the early return, so a margin equal to the current one still counts as chosen. It
    // must also precede the layout, which calls this setter while the flag is unset and would
    // otherwise recurse without end.
    m_fullScreenButtonRightMarginWasSet = true;
    if (margin == m_fullScreenButtonRightMargin)
        return;
    m_fullScreenButtonRightMargin = margin;
    layoutTrafficLightsAndContent();
    updateTitleBarView();
}

// The title bar container holds the threshold and the window keeps no copy; the bottom bar's
// container is not affected.
void LegacyTitleBarWindow::setMouseDragDetectionThreshold(double threshold)
{
    m_titleBarContainer->setMouseDragDetectionThreshold(threshold);
}

double LegacyTitleBarWindow::mouseDragDetectionThreshold() const
{
    return m_titleBarContainer->mouseDragDetectionThreshold();
}

namespace {
// Makes `view` fill `container`. Reparenting hides the view, hence the show at the end, and the
// flexible mask goes with the layout resizing the containers through
// AutoresizingMask::setGeometry.
void placeBarView(QWidget *container, QWidget *view)
{
    view->setParent(container);
    view->setGeometry(container->rect());
    AutoresizingMask::set(view, AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view->show();
}
} // namespace

void LegacyTitleBarWindow::setTitleBarView(QWidget *view)
{
    // Null is ignored, so a bar view can be exchanged but not removed.
    if (!view || view == m_titleBarView)
        return;
    if (m_titleBarView) {
        // The replaced view is hidden and detached but not deleted; whoever replaces it takes over
        // its lifetime.
        m_titleBarView->hide();
        m_titleBarView->setParent(nullptr);
    }
    m_titleBarView = view;
    placeBarView(m_titleBarContainer, view);
}

void LegacyTitleBarWindow::setBottomBarView(QWidget *view)
{
    if (!view || view == m_bottomBarView)
        return;
    // As with the title bar, the old view is left alive and without a parent.
    if (m_bottomBarView) {
        m_bottomBarView->hide();
        m_bottomBarView->setParent(nullptr);
    }
    m_bottomBarView = view;
    placeBarView(m_bottomBarContainer, view);
}

// Both conditions must hold. The result chooses between active and inactive colours when drawing
// and decides whether the title bar's own controls are enabled.
bool LegacyTitleBarWindow::drawsAsMainWindow() const
{
    return isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// What the bars leave over: an 800 by 600 window with a title bar of 22 and a bottom bar of 30
// gives (0, 22, 800, 548). The height stops at 0 when the bars are taller than the window.
QRect LegacyTitleBarWindow::contentViewFrame() const
{
    const bool barHidden = isFullScreen() && m_hideTitleBarInFullScreen;
    const int top = barHidden ? 0 : int(std::lround(m_titleBarHeight));
    const int bottom = int(std::lround(m_bottomBarHeight));
    return QRect(0, top, width(), std::max(0, height() - top - bottom));
}

void LegacyTitleBarWindow::layoutTrafficLightsAndContent()
{
    // Rounded the same way as in contentViewFrame, so a fractional height leaves no gap or overlap
    // between bars and content.
    const int barHeight = int(std::lround(m_titleBarHeight));
    const int bottomHeight = int(std::lround(m_bottomBarHeight));
    AutoresizingMask::setGeometry(m_titleBarContainer, QRect(0, 0, width(), barHeight));
    AutoresizingMask::setGeometry(m_bottomBarContainer, QRect(0, height() - bottomHeight, width(), bottomHeight));
    const QRect bar = m_titleBarContainer->geometry();

    QAbstractButton *close = buttonToLayOut(0);
    QAbstractButton *minimize = buttonToLayOut(1);
    QAbstractButton *zoom = buttonToLayOut(2);
    const double separation = m_trafficLightSeparation;

    if (!m_verticalTrafficLightButtons) {
        // Centred, a button 14 high in a bar of 36 goes to y = 18 - 7 = 11; otherwise the top
        // margin alone decides.
        const double y = m_centerTrafficLightButtons
                             ? std::round(bar.y() + bar.height() / 2.0 - close->height() / 2.0)
                             : bar.y() + m_trafficLightButtonsTopMargin;
        // With a left margin of 8, a separation of 6 and buttons 14 wide, the three stand at x =
        // 8, 28 and 48. Each uses the real width of the one before it, so user buttons may differ
        // in size.
        const double closeX = m_trafficLightButtonsLeftMargin;
        const double minimizeX = closeX + close->width() + separation;
        const double zoomX = minimizeX + minimize->width() + separation;
        close->move(int(std::lround(closeX)), int(y));
        minimize->move(int(std::lround(minimizeX)), int(y));
        zoom->move(int(std::lround(zoomX)), int(y));
    } else {
        // A column, close on top; the buttons stand `separation - 2` apart.
        const double gap = separation - 2.0;
        // Three buttons 14 high with a separation of 6 have gaps of 4 and a column of 50. Centred
        // in a bar of 60 it starts at 5, which puts the buttons at y = 5, 23 and 41.
        const double column = close->height() + minimize->height() + zoom->height() + 2.0 * gap;
        const double top = m_centerTrafficLightButtons ? std::round(bar.y() + bar.height() / 2.0 - column / 2.0)
                                                       : bar.y() + m_trafficLightButtonsTopMargin;
        const int x = int(std::lround(m_trafficLightButtonsLeftMargin));
        close->move(x, int(top));
        minimize->move(x, int(std::lround(top + close->height() + gap)));
        zoom->move(x, int(std::lround(top + close->height() + gap + minimize->height() + gap)));
    }

    QAbstractButton *fullScreen = buttonToLayOut(TrafficLightButton::FullScreen);
    // Without a chosen margin, the button's present place supplies it: at x = 778 and 14 wide in a
    // bar of 800, the margin is 8. The setter may run this whole layout once more before
    // returning, which is harmless because the flag is set by then.
    if (!m_fullScreenButtonRightMarginWasSet)
        setFullScreenButtonRightMargin(bar.width() - (fullScreen->x() + fullScreen->width()));
    // This rounds down where the other buttons round to nearest: a button 14 high in a bar of 37
    // comes to 11.5, so it goes to 11 and the others to 12.
    const double fullScreenY = m_centerFullScreenButton
                                   ? std::floor(bar.y() + bar.height() / 2.0 - fullScreen->height() / 2.0)
                                   : bar.y() + m_fullScreenButtonTopMargin;
    fullScreen->move(int(std::lround(bar.width() - fullScreen->width() - m_fullScreenButtonRightMargin)),
                     int(fullScreenY));

    // Raised on each layout, so the buttons stay above the content view and children added since.
    for (QAbstractButton *button : {close, minimize, zoom, fullScreen})
        button->raise();

    const QRect content = contentViewFrame();
    // Layouts that just move buttons leave the content's geometry alone and so cause no repaint of
    // it.
    if (m_contentView->geometry() != content) {
        m_contentView->setGeometry(content);
        m_contentView->update();
    }
}

void LegacyTitleBarWindow::updateTitleBarView()
{
    if (!m_titleBarView)
        return;
    m_titleBarView->update();
    // The bar's own controls work only while the window is the one the user works in.
    const bool main = drawsAsMainWindow();
    // Direct children of the bar view are covered, not buttons nested deeper, and not the window
    // buttons, which are children of the window. A control's enabled state is overwritten at each
    // refresh, so it cannot be used to keep one disabled.
    for (QObject *object : m_titleBarView->children()) {
        if (auto *control = qobject_cast<QAbstractButton *>(object))
            control->setEnabled(main);
    }
}

// This just repaints; unlike the title bar's, controls in the bottom bar keep their enabled state.
void LegacyTitleBarWindow::updateBottomBarView()
{
    if (m_bottomBarView)
        m_bottomBarView->update();
}

// Paints in layers: gradient, separator with its highlight, noise, then a light line along the top
// of a title bar. The order matters because the last two blend with what is already there. An
// `edge` other than TopEdge means the bottom bar, and `clip` may be null.
void LegacyTitleBarWindow::drawWindowBackgroundLayers(QPainter &painter, const QRectF &rect, int edge,
                                                      bool showsSeparator, const QPainterPath *clip) const
{
    painter.save();
    if (clip)
        painter.setClipPath(*clip);
    const bool main = drawsAsMainWindow();
    const bool top = edge == TopEdge;

    // Each state has its own custom gradient. With just the active one set, the inactive bar still
    // gets its default.
    const std::optional<QGradientStops> &custom =
        top ? (main ? m_titleBarGradient : m_inactiveTitleBarGradient)
            : (main ? m_bottomBarGradient : m_inactiveBottomBarGradient);
    const QGradientStops stops = custom ? *custom : (top ? defaultTitleBarGradient(main) : defaultBottomBarGradient(main));
    // The first colour at the bottom of the bar, the last at its top.
    QLinearGradient gradient(rect.bottomLeft(), rect.topLeft());
    gradient.setStops(stops);
    painter.fillRect(rect, gradient);

    if (showsSeparator) {
        // The bottom bar shares the title bar's baseline colours.
        const std::optional<QColor> &customSeparator = main ? m_baselineSeparatorColor : m_inactiveBaselineSeparatorColor;
        const QColor separator = customSeparator ? *customSeparator : defaultBaselineSeparatorColor(main);
        // The line lies on the edge that faces the content, with the highlight one unit further
        // into the bar. In a title bar from 0 to 22 they are at 21 and 20; in a bottom bar that
        // starts at 0, at 0 and 1.
        const double y = top ? rect.bottom() - 1.0 : rect.top();
        painter.fillRect(QRectF(rect.left(), y, rect.width(), 1.0), separator);
        const double highlightY = top ? y - 1.0 : y + 1.0;
        painter.fillRect(QRectF(rect.left(), highlightY, rect.width(), 1.0), QColor::fromRgbF(1, 1, 1, 0.12f));
    }

    if (m_drawsTitlePatternOverlay) {
        // A nested save keeps the 0.3 opacity from thinning the top line drawn afterwards.
        painter.save();
        painter.setOpacity(0.3);
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        QBrush texture(NoiseTexture::tile());
        texture.setTransform(QTransform::fromTranslate(top ? -5.0 : 0.0, 0.0));
        painter.fillRect(rect, texture);
        painter.restore();
    }
    if (top) {
        // Screen mode can lighten but not darken, so the line brightens the gradient and noise
        // under it.
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1.0), QColor::fromRgbF(1, 1, 1, 0.4f));
    }
    // Also undoes the clip and the Screen mode for the caller.
    painter.restore();
}

// One attribute set for either state switches both states to the custom path in drawTitle: an
// inactive colour alone also gives the active title the default shadow.
bool LegacyTitleBarWindow::hasCustomTitleAttributes() const
{
    return m_titleTextShadow || m_inactiveTitleTextShadow || m_titleTextColor || m_inactiveTitleTextColor
           || m_titleFont;
}

// Button positions are in window coordinates and the bar's bounds in its own; they can be compared
// because the bar starts at the window's left edge.
QRectF LegacyTitleBarWindow::titleFrame(const QWidget *bar) const
{
    const QFontMetricsF metrics(m_titleFont ? *m_titleFont : bar->font());
    const QString title = windowTitle();
    const double titleWidth = metrics.horizontalAdvance(title);
    const double titleHeight = metrics.height();
    const QRectF bounds = bar->rect();

    const double centred = std::floor((bounds.width() - titleWidth) / 2.0);
    double x = centred;
    double rightmost = -1.0;
    for (int kind = 0; kind < 3; ++kind) {
        const QAbstractButton *button = buttonToLayOut(kind);
        // isVisibleTo also counts buttons in a window not yet shown. QRect::right() is x + width -
        // 1, so the added 1 gives the true edge.
        if (button && button->isVisibleTo(this))
            rightmost = std::max(rightmost, double(button->geometry().right() + 1));
    }
    // Beyond the window buttons, but never left of the centred place.
    if (rightmost >= 0.0)
        x = std::max(rightmost + 8.0, centred);

    double width = titleWidth;
    const QAbstractButton *fullScreen = buttonToLayOut(TrafficLightButton::FullScreen);
    // The title stops 8 short of the full-screen button: starting at 70 with that button at 178,
    // it gets 100 of its 120 units and is elided when drawn.
    if (fullScreen && fullScreen->isVisibleTo(this))
        width = std::min(width, fullScreen->x() - 8.0 - x);

    const double y = m_verticallyCenterTitle ? std::floor(bounds.center().y() - titleHeight / 2.0 - 1.0) : 2.0;
    return QRectF(x, y, std::max(0.0, width), titleHeight);
}

// m_showsTitle is not consulted here, so the caller checks it before drawing.
void LegacyTitleBarWindow::drawTitle(QPainter &painter, const QWidget *bar) const
{
    const QString title = windowTitle();
    if (title.isEmpty())
        return;
    const QRectF frame = titleFrame(bar);
    const bool main = drawsAsMainWindow();
    painter.save();
    const QFont font = m_titleFont ? *m_titleFont : bar->font();
    painter.setFont(font);
    // Measured with the same font as in titleFrame, so a title is cut where the full-screen button
    // took some of its width.
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, frame.width());
    if (!hasCustomTitleAttributes()) {
        painter.setPen(bar->palette().color(main ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
        painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter.restore();
        return;
    }
    const std::optional<QColor> &customColor = main ? m_titleTextColor : m_inactiveTitleTextColor;
    const std::optional<TextShadow> &customShadow = main ? m_titleTextShadow : m_inactiveTitleTextShadow;
    // A missing shadow becomes half-transparent white, one unit below the text.
    const TextShadow shadow = customShadow ? *customShadow
                                           : TextShadow{QColor::fromRgbF(1, 1, 1, 0.5f), QPointF(0.0, 1.0), 0.0};
    // The shadow is a second copy of the text, drawn first so that the title covers it; its colour
    // and offset are what is used.
    painter.setPen(shadow.color);
    painter.drawText(frame.translated(shadow.offset), Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.setPen(customColor ? *customColor : defaultTitleTextColor(main));
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
}

// Minimize is the one action handled here; with another setting a double click does nothing in
// this method.
void LegacyTitleBarWindow::titleBarDoubleClicked()
{
    if (doubleClickAction() == DoubleClickAction::Minimize)
        performMiniaturize();
}

void LegacyTitleBarWindow::enterOrLeaveFullScreen(bool entering)
{
    if (!m_hideTitleBarInFullScreen)
        return;
    if (entering) {
        // Set directly, because setTitleBarHeight would also overwrite the cached height, which is
        // needed to restore the bar on the way out.
        m_titleBarHeight = 0.0;
        m_titleBarContainer->hide();
    } else {
        m_titleBarHeight = m_cachedTitleBarHeight;
        m_titleBarContainer->show();
    }
    layoutTrafficLightsAndContent();
    updateTitleBarView();
}

void LegacyTitleBarWindow::setFrame(const QRect &frame, bool display)
{
    AdaptiveTitleBarWindow::setFrame(frame, display);
    // Laid out at once, since Qt holds back the resize event of a hidden window until it is shown.
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::resizeEvent(QResizeEvent *event)
{
    AdaptiveTitleBarWindow::resizeEvent(event);
    // The layout comes first, so the delegate finds the bars and content at their new sizes.
    layoutTrafficLightsAndContent();
    notifyDelegateDidResize();
}

void LegacyTitleBarWindow::showEvent(QShowEvent *event)
{
    AdaptiveTitleBarWindow::showEvent(event);
    layoutTrafficLightsAndContent();
}

void LegacyTitleBarWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const bool was = change->oldState() & Qt::WindowFullScreen;
        const bool is = windowState() & Qt::WindowFullScreen;
        // Minimizing and maximizing send the same event; comparing the full-screen bit before and
        // after lets through just a real entry or exit.
        if (was != is)
            enterOrLeaveFullScreen(is);
    }
    // The base class gets the event after the bar's height and the layout are settled.
    AdaptiveTitleBarWindow::changeEvent(event);
}
