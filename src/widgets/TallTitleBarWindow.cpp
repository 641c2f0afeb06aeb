/*
 * Builds a window whose title bar, three window buttons and content view are placed by hand rather
 * than by a Qt layout. The constructor runs setUp(), which creates the child widgets, works out
 * the default button margins and ends with a first layout. After that, changes of bar height,
 * centring, frame, size or visibility go through setNeedsLayout(), which recomputes the child
 * positions from the current members. replaceSubview() swaps one widget for another and can change
 * which widget is the content view, so a pointer obtained from contentView() earlier may go stale.
 */
#include "widgets/TallTitleBarWindow.h"

#include "widgets/AutoresizingMask.h"
#include "widgets/TallTitleBarView.h"
#include "widgets/TrafficLightButton.h"
#include "widgets/VisualEffectView.h"
#include "widgets/WindowAppearance.h"

#include <QLayout>
#include <algorithm>
#include <cmath>

namespace {
// Where the desktop puts the first window button of a standard bar.
constexpr double PlatformCloseButtonX = 8.0;
// Space between two window buttons.
constexpr int TrafficLightSpacing = 6;

// Shared by the windows of this class and rewritten by each setUp(); both are zero until the first
// window has been built.
float g_defaultLeftMargin = 0.0f;
float g_defaultTopMargin = 0.0f;
} // namespace

TallTitleBarWindow::TallTitleBarWindow(QWidget *parent)
    : AdaptiveTitleBarWindow(parent)
{
    setUp();
}

double TallTitleBarWindow::defaultTitleBarHeight()
{
    return standardTitleBarHeight();
}

double TallTitleBarWindow::defaultTrafficLightLeftMargin()
{
    return g_defaultLeftMargin;
}

double TallTitleBarWindow::defaultTrafficLightTopMargin()
{
    return g_defaultTopMargin;
}

void TallTitleBarWindow::setUp()
{
    m_titleBar = new TallTitleBarView(this);
    m_contentView = new QWidget(this);

    const TrafficLightButton::Kind kinds[] = {TrafficLightButton::Close, TrafficLightButton::Minimize,
                                              TrafficLightButton::Zoom};
    for (int i = 0; i < 3; ++i)
        m_standardButtons[i] = new TrafficLightButton(kinds[i], m_titleBar);
    connect(m_standardButtons[0], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performClose);
    connect(m_standardButtons[1], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performMiniaturize);
    connect(m_standardButtons[2], &QAbstractButton::clicked, this, &AdaptiveTitleBarWindow::performZoom);
    m_centerTrafficLightButtons = true;

    // The desktop's own placement of the buttons in a standard bar, taken as the defaults:
    // left margin = x of the close button, top margin = the space above it.
    const double standard = defaultTitleBarHeight();
    const double h = TrafficLightButton::Diameter;
    g_defaultLeftMargin = float(PlatformCloseButtonX);
    // Rounded down to a whole point: a standard height of 22 and a diameter of 12, for example,
    // would give 5.
    g_defaultTopMargin = float(std::floor((standard - h) / 2.0));

    m_trafficLightButtonsLeftMargin = g_defaultLeftMargin;
    // Repaints the title bar, so it must come after m_titleBar has been created.
    setHidesTitle(true);
    resize(800, 600);
    // Qt holds back the resize event of a widget not yet shown, so the children are placed here
    // and have valid frames before the window appears.
    setNeedsLayout();
}

QWidget *TallTitleBarWindow::titleBarView() const
{
    return m_titleBar;
}

QAbstractButton *TallTitleBarWindow::standardWindowButton(int kind) const
{
    if (kind < 0 || kind > 2)
        return nullptr;
    return m_standardButtons[kind];
}

QList<QAbstractButton *> TallTitleBarWindow::standardButtons() const
{
    return {m_standardButtons[0], m_standardButtons[1], m_standardButtons[2]};
}

int TallTitleBarWindow::visibleTitleBarHeight() const
{
    // Until a height is set the bar has the desktop's standard height.
    return int(std::lround(m_titleBarHeight > 0.0 ? m_titleBarHeight : defaultTitleBarHeight()));
}

// Despite the name nothing is deferred: the children are placed before this returns. It reads the
// window's current size, so callers run it again after the size changes.
void TallTitleBarWindow::setNeedsLayout()
{
    const int barHeight = visibleTitleBarHeight();
    AutoresizingMask::setGeometry(m_titleBar, QRect(0, 0, width(), barHeight));
    // In a window lower than its bar the content view gets height 0 rather than a negative one.
    m_contentView->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));

    for (int i = 0; i < 3; ++i) {
        TrafficLightButton *button = m_standardButtons[i];
        const int w = button->width();
        const int h = button->height();
        // Centred in the bar, or at the desktop's distance from the top however tall the
        // bar is.
        const double y = m_centerTrafficLightButtons ? barHeight / 2.0 - h / 2.0 : g_defaultTopMargin;
        // With a margin of 8 and buttons 12 wide the three land at x = 8, 26 and 44.
        const double x = m_trafficLightButtonsLeftMargin + i * (w + TrafficLightSpacing);
        button->setGeometry(int(std::lround(x)), int(std::lround(y)), w, h);
    }
}

void TallTitleBarWindow::setTitleBarHeight(double requested)
{
    const double height = std::max(requested, defaultTitleBarHeight());
    const double delta = height - m_titleBarHeight;
    m_titleBarHeight = height;

    // The window grows downwards by the change: the top edge stays, the content keeps its
    // size.
    QRect frame = geometry();
    frame.setHeight(frame.height() + int(std::lround(delta)));
    setNeedsLayout();
    // The layout above still used the old window size; setFrame() lays out once more after the
    // base class has taken the new frame.
    setFrame(frame, false);
}

void TallTitleBarWindow::setCenterTrafficLightButtons(bool center)
{
    m_centerTrafficLightButtons = center;
    setNeedsLayout();
}

void TallTitleBarWindow::setHidesTitle(bool hides)
{
    m_hidesTitle = hides;
    m_titleBar->update();
}

void TallTitleBarWindow::setVibrantDarkAppearance()
{
    setPalette(WindowAppearance::darkPalette());
}

void TallTitleBarWindow::setVibrantLightAppearance()
{
    setPalette(WindowAppearance::lightPalette());
}

void TallTitleBarWindow::setAquaAppearance()
{
    // An empty palette follows the application's again.
    setPalette(QPalette());
}

void TallTitleBarWindow::setContentViewAppearance(int material)
{
    if (!supportsVibrantAppearances())
        return;
    // Builds a new effect view on each call, even if the content view already is one. On return
    // m_contentView points to the new view and the old one is waiting to be deleted.
    auto *view = replaceSubviewWithViewOfClass<VisualEffectView>(m_contentView);
    view->setMaterial(material);
}

// Reparents the replacement first, then moves the child widgets over, updates whoever refers to
// the old view, and only then discards it. Without a replacement nothing is touched; without an
// old view the replacement simply becomes a child of the window.
QWidget *TallTitleBarWindow::replaceSubview(QWidget *old, QWidget *replacement, bool resizing)
{
    if (!replacement)
        return nullptr;
    QWidget *parent = old ? old->parentWidget() : this;
    // Done before the geometry is set, as a frame is relative to the parent. It also takes the
    // replacement out of old's children, should it have been one of them, so the loop below can't
    // parent it to itself.
    if (replacement->parentWidget() != parent)
        replacement->setParent(parent);
    if (resizing)
        replacement->setGeometry(old ? old->geometry() : QRect());

    if (old) {
        // Over a copy: moving a child changes the list.
        const QObjectList children = old->children();
        for (QObject *object : children) {
            auto *child = qobject_cast<QWidget *>(object);
            // Child windows and objects that aren't widgets stay with old and are deleted along
            // with it.
            if (!child || child->isWindow())
                continue;
            const QRect frame = child->geometry();
            // Read before setParent(), which hides a widget. isHidden() tells whether the child
            // itself was hidden, where isVisible() would also be false for a child of a hidden
            // parent.
            const bool wasHidden = child->isHidden();
            child->setParent(replacement);
            child->setGeometry(frame);
            child->setVisible(!wasHidden);
        }
        if (old == m_contentView) {
            // Must happen before setNeedsLayout() below, which would otherwise size the outgoing
            // view, and before old is deleted, which would leave the member dangling.
            m_contentView = replacement;
        } else if (parent && parent->layout()) {
            // replaceWidget() hands back the layout item of the old widget, which the caller owns;
            // it is null when the layout doesn't hold old, and deleting null does nothing.
            delete parent->layout()->replaceWidget(old, replacement);
        }
        // Deletion waits for the event loop, so old is hidden now to keep it from showing in the
        // meantime.
        old->hide();
        old->deleteLater();
    }
    // Needed because setParent() hides the replacement.
    replacement->show();
    setNeedsLayout();
    return replacement;
}

void TallTitleBarWindow::setFrame(const QRect &frame, bool display)
{
    AdaptiveTitleBarWindow::setFrame(frame, display);
    setNeedsLayout();
}

void TallTitleBarWindow::resizeEvent(QResizeEvent *event)
{
    AdaptiveTitleBarWindow::resizeEvent(event);
    setNeedsLayout();
    // Comes after the layout, so the delegate finds the bar and the content view at their new
    // size.
    notifyDelegateDidResize();
}

void TallTitleBarWindow::showEvent(QShowEvent *event)
{
    AdaptiveTitleBarWindow::showEvent(event);
    setNeedsLayout();
}
