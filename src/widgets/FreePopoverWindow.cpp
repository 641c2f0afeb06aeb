/*
 * Keeps a frame view at the layer's full size and the content view in the rectangle the frame
 * leaves for it. A change to a value that affects the geometry goes through changeKeepingTip(),
 * which resizes the layer around an unchanged content size and moves it so the tip stays put. Each
 * resize reaches resizeEvent(), which lays out the frame first and the content after it.
 */
#include "widgets/FreePopoverWindow.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <cmath>

FreePopoverWindow::FreePopoverWindow(QWidget *parent) : QWidget(parent), m_frame(new FreePopoverWindowFrame(this))
{
    setObjectName(QStringLiteral("freePopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

// The layer takes its size from the view's present size, so the view must be sized beforehand. A
// replaced view is detached, not deleted, and belongs to whoever holds it from then on. Null only
// removes the old view.
void FreePopoverWindow::setPopoverContentView(QWidget *view)
{
    if (view == m_content)
        return;
    if (m_content)
        m_content->setParent(nullptr);
    m_content = view;
    if (!view)
        return;
    const QSizeF size = view->size();
    const QRectF frame = m_frame->frameRectForContentRect(QRectF(QPointF(0, 0), size));
    // Rounded up, so that a fractional frame never leaves the content short of room.
    resize(int(std::ceil(frame.width())), int(std::ceil(frame.height())));
    setMinimumSize(size.toSize());
    view->setParent(m_frame);
    layoutContent();
    view->show();
}

void FreePopoverWindow::setContentSize(const QSizeF &size)
{
    const QRectF frame = m_frame->frameRectForContentRect(QRectF(QPointF(0, 0), size));
    resize(int(std::ceil(frame.width())), int(std::ceil(frame.height())));
}

// The frame gives the tip in y-up terms. For a 208 x 124 layer at placement 1 that is (104, 124),
// which becomes (104, 0), the middle of the upper edge.
QPointF FreePopoverWindow::attachmentPointInWidget() const
{
    const QPointF tip = m_frame->attachmentPointForRect(QRectF(0, 0, width(), height()));
    return {tip.x(), height() - tip.y()};
}

void FreePopoverWindow::moveTipTo(const QPointF &point)
{
    move((point - attachmentPointInWidget()).toPoint());
}

// Tip and content size are read with the old value, the frame size computed with the new one;
// reading them after change() would mix the two. Raising the distance from 0 to 10 at placement 3
// makes the layer 10 taller and moves it up by 10, as its tip is at the lower edge.
void FreePopoverWindow::changeKeepingTip(const std::function<void()> &change)
{
    const QPointF tip = pos() + attachmentPointInWidget();
    QSizeF content = m_frame->contentRectForFrameRect(QRectF(0, 0, width(), height())).size();
    change();
    const QRectF frame = m_frame->frameRectForContentRect(QRectF(QPointF(0, 0), content));
    resize(int(std::round(frame.width())), int(std::round(frame.height())));
    moveTipTo(tip);
    m_frame->update();
}

void FreePopoverWindow::setPopoverPosition(int position)
{
    if (position == m_frame->popoverPosition)
        return;
    changeKeepingTip([&] { m_frame->popoverPosition = position; });
}

void FreePopoverWindow::setDistance(double value)
{
    if (value != m_frame->distance)
        changeKeepingTip([&] { m_frame->distance = value; });
}

void FreePopoverWindow::setArrowHeight(double value)
{
    if (value != m_frame->arrowHeight)
        changeKeepingTip([&] { m_frame->arrowHeight = value; });
}

void FreePopoverWindow::setBorderWidth(double value)
{
    if (value != m_frame->borderWidth)
        changeKeepingTip([&] { m_frame->borderWidth = value; });
}

void FreePopoverWindow::setViewMargin(double value)
{
    if (value != m_frame->viewMargin)
        changeKeepingTip([&] { m_frame->viewMargin = value; });
}

void FreePopoverWindow::resizeEvent(QResizeEvent *event)
{
    // The content rectangle is computed from the frame's own size, so the frame has to be resized
    // first.
    m_frame->setGeometry(rect());
    layoutContent();
    QWidget::resizeEvent(event);
}

void FreePopoverWindow::layoutContent()
{
    if (m_content)
        m_content->setGeometry(m_frame->contentRectInView());
}

void FreePopoverWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape with the keypad modifier counts too; with Shift, Ctrl or the like it goes to the base
    // class.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit cancelRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
