/*
 * Puts a segmented control in the place of the tab bar and keeps both in step. A page change from
 * elsewhere reaches the control through currentChanged; a click goes through ctrlSelected, which
 * turns the page and then tells the delegate. Adding or removing a tab builds a new control, while
 * a resize only moves the present one.
 */
#include "widgets/CustomizableTabView.h"

#include "widgets/SegmentedControl.h"

#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

CustomizableTabView::CustomizableTabView(QWidget *parent)
    : QTabWidget(parent), m_windowBackground(palette().color(QPalette::Window))
{
    tabBar()->hide();
    // The pages sit inside the panel, below the control.
    setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0; margin: 34px 12px 14px 12px; }"));
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_control)
            m_control->setSelectedSegment(index);
    });
    rework();
}

void CustomizableTabView::rework()
{
    const int n = count();
    // A tab takes 70 pixels, plus 12 for the whole, and at least 32 stay free beside the control:
    // 3 tabs in a view 600 wide give 222, placed at x 189.
    const int cw = qMin(70 * n + 12, width() - 32);
    const QRect frame(int(rect().x() + rect().width() / 2.0 - cw / 2.0), rect().y(), cw, ControlHeight);
    // A pointer got earlier from segmentedControl() dangles after this, so callers must fetch it
    // again.
    delete m_control;
    m_control = new SegmentedControl(this);
    m_control->setSegmentCount(n);
    for (int i = 0; i < n; ++i)
        m_control->setLabel(tabText(i), i);
    m_control->setGeometry(frame);
    connect(m_control, &SegmentedControl::segmentClicked, this, &CustomizableTabView::ctrlSelected);
    m_control->show();
    m_maxWidth = m_control->sizeHint().width();
    if (!m_bezel.isValid())
        m_bezel = QColor(Qt::darkGray);
    m_control->setSelectedSegment(currentIndex());
}

void CustomizableTabView::ctrlSelected(int segment)
{
    {
        // Selecting through the control must not be echoed back to it.
        const QSignalBlocker blocker(this);
        setCurrentIndex(segment);
    }
    // Told of clicks on the control only: a setCurrentIndex from elsewhere does not come through
    // here.
    if (m_delegate)
        m_delegate->selectedTabChanged(m_control->selectedSegment());
}

void CustomizableTabView::placeControl()
{
    if (!m_control)
        return;
    const int cw = int(qMin(m_maxWidth, double(width() - 32)));
    m_control->setGeometry(rect().x() + (rect().width() - cw) / 2, rect().y(), cw, m_control->sizeHint().height());
}

void CustomizableTabView::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    rework();
    update();
}

void CustomizableTabView::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    rework();
    update();
}

void CustomizableTabView::resizeEvent(QResizeEvent *event)
{
    QTabWidget::resizeEvent(event);
    placeControl();
}

void CustomizableTabView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CustomizableTabView::setWindowBackgroundColor(const QColor &color)
{
    m_windowBackground = color;
    update();
}

void CustomizableTabView::setBezelColor(const QColor &color)
{
    m_bezel = color;
    update();
}

QRectF CustomizableTabView::panelRect() const
{
    return QRectF(rect()).adjusted(8, 10, -8, -6);
}

void CustomizableTabView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    QPainterPath rounded;
    rounded.addRoundedRect(panel, 8, 8);
    QRectF control = m_control ? QRectF(m_control->geometry()).adjusted(2, 2, -2, -3) : QRectF(2, 2, -4, -5);
    QPainterPath controlPath;
    controlPath.addRoundedRect(control, 2, 2);

    // The frame between the bounds and the panel, with the panel's shadow falling inward:
    // the shadow is painted as a few offset, fading copies of the panel's edge.
    QPainterPath frame;
    frame.addRect(rect());
    frame = frame.subtracted(rounded);
    painter.fillRect(panel, m_windowBackground);
    // From wide and faint to narrow and strong: widths 4.5, 3 and 1.5 at alpha 0.12, 0.24 and
    // 0.36.
    for (int i = 3; i >= 1; --i) {
        QColor shadow = m_bezel;
        shadow.setAlphaF(0.12f * float(4 - i));
        painter.strokePath(rounded.translated(1, 1), QPen(shadow, i * 1.5));
    }
    // Must follow the shadow strokes: it covers the part of them outside the panel, so that only
    // the inward part stays.
    painter.fillPath(frame, m_windowBackground.darker(104));
    painter.strokePath(rounded, QPen(m_bezel, 0.2));
    // Comes last, to wipe out the panel's top edge, at y 10, behind the control.
    painter.fillPath(controlPath, m_windowBackground);
}
