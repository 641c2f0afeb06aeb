#include "widgets/PopoverBackdrop.h"

#include "widgets/PopoverWindowFrame.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

PopoverBackdrop::PopoverBackdrop(PopoverWindowFrame *frame)
    : QWidget(frame)
    , m_frame(frame)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(frame, &PopoverWindowFrame::fillChanged, this, [this] { fit(m_box); });
    followFill();
}

void PopoverBackdrop::fit(const QRect &box)
{
    m_box = box;
    // Clear of the corners' curve and of the border's inner half, with a pixel to spare
    // for the antialiased edge.
    const int inset = int(std::ceil(std::max(m_frame->cornerRadius(), m_frame->borderWidth()))) + 1;
    const QRect inside = box.adjusted(inset, inset, -inset, -inset);
    setGeometry(inside.isValid() ? inside : QRect());
    followFill();
}

void PopoverBackdrop::followFill()
{
    const QColor fill = m_frame->color();
    const bool opaque = fill.isValid() && fill.alpha() == 255;
    if (opaque != isOpaqueFill())
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    setVisible(opaque && !geometry().isEmpty());
}

void PopoverBackdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_frame->color());
}

void PopoverBackdrop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new look may bring a fill that is no longer opaque, or opaque again.
    if (event->type() == QEvent::PaletteChange)
        followFill();
}
