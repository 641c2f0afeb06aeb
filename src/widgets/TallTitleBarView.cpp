/*
 * Paints the tall window's title bar from the window's current state and forwards the mouse.
 * Press, move and release go first to m_drag, and to QWidget only when the tracker does not take
 * them; a left double click goes straight to the window. Nothing about the window is cached, so
 * each paint reads its title and active state afresh.
 */
#include "widgets/TallTitleBarView.h"

#include "widgets/TallTitleBarWindow.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

TallTitleBarView::TallTitleBarView(TallTitleBarWindow *window)
    : QWidget(window), m_window(window), m_drag(this)
{
    m_drag.setThreshold(QApplication::startDragDistance());
    // The bar's opaque gradient covers it whole: the window's ground is not painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // paintEvent() depends on state the window holds, so the bar must be repainted when that look
    // changes.
    connect(window, &AdaptiveTitleBarWindow::windowStateLooksChanged, this, qOverload<>(&QWidget::update));
}

void TallTitleBarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const bool dark = WindowAppearance::isDark(pal);
    const bool active = m_window->isActiveWindow();
    const QColor base = pal.color(QPalette::Window);

    QLinearGradient fill(0, 0, 0, height());
    if (dark) {
        // The factors are percentages: 130 makes the base 1.3 times as bright. An active window
        // gets the stronger contrast between top and bottom.
        fill.setColorAt(0.0, base.lighter(active ? 130 : 115));
        fill.setColorAt(1.0, base.lighter(active ? 108 : 104));
    } else {
        fill.setColorAt(0.0, base.lighter(active ? 106 : 103));
        fill.setColorAt(1.0, base.darker(active ? 108 : 103));
    }
    p.fillRect(rect(), fill);
    // The baseline between the bar and the content.
    p.fillRect(QRect(0, height() - 1, width(), 1), dark ? QColor(0, 0, 0, 160) : QColor(0, 0, 0, 60));

    if (!m_window->hidesTitle() && !m_window->windowTitle().isEmpty()) {
        p.setPen(pal.color(active ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, m_window->windowTitle());
    }
}

void TallTitleBarView::mousePressEvent(QMouseEvent *event)
{
    if (!m_drag.press(event))
        QWidget::mousePressEvent(event);
}

void TallTitleBarView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag.move(event))
        QWidget::mouseMoveEvent(event);
}

void TallTitleBarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.release(event))
        QWidget::mouseReleaseEvent(event);
}

void TallTitleBarView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // QWidget's handler is left out for the left button: by default it calls mousePressEvent(),
    // which would hand m_drag another press.
    m_window->titleBarDoubleClicked();
}
