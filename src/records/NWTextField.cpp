/*
 * Paints a line edit in layers: the filled box and its border first, then the focus ring, then the
 * base class's text on top. The colours start at the defaults and can be replaced through setters
 * that schedule a repaint. Key presses are checked for four editing shortcuts before the base
 * class sees them.
 */
#include "records/NWTextField.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

NWTextField::NWTextField(QWidget *parent)
    : QLineEdit(parent)
    , m_borderColor(defaultBorderColor())
    , m_backgroundColor(defaultBackgroundColor())
{
    setFrame(false);
    setTextMargins(5, 0, 5, 0);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor NWTextField::defaultBorderColor()
{
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
}

QColor NWTextField::defaultBackgroundColor()
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.394f);
}

void NWTextField::paintEvent(QPaintEvent *event)
{
    // An invalid colour is replaced in the member itself, so the getter returns the default after
    // this paint.
    if (!m_borderColor.isValid())
        m_borderColor = defaultBorderColor();
    if (!m_backgroundColor.isValid())
        m_backgroundColor = defaultBackgroundColor();
    {
        QPainter painter(this);
        // The 2-wide pen is centred on the edge, so a width of 100 gives a box from 1 to 99 and a
        // stroke from 0 to 100, unclipped.
        const QRectF box(1, 1, width() - 2, height() - 2);
        painter.fillRect(box, m_backgroundColor);
        painter.setPen(QPen(m_borderColor, 2));
        painter.drawRect(box);
        if (hasFocus() && window()->isActiveWindow()) {
            QPen ring(palette().color(QPalette::Highlight), 2);
            painter.setPen(ring);
            painter.drawRect(box);
        }
    }
    // The line edit draws the text (and the cursor) inside the margins; its own frame is off.
    QLineEdit::paintEvent(event);
}

void NWTextField::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out because the exact comparison below would otherwise fail on it.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_X:
            cut();
            return;
        case Qt::Key_C:
            copy();
            return;
        case Qt::Key_V:
            paste();
            return;
        case Qt::Key_A:
            selectAll();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}
