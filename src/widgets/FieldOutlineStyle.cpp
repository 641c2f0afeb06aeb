#include "widgets/FieldOutlineStyle.h"

#include "platform/PaintOnThisThread.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

FieldOutlineStyle::FieldOutlineStyle()
    : QProxyStyle()
{
}

QColor FieldOutlineStyle::outlineColor(bool dark)
{
    // Both about 45 L* from the popover fill (white, and the dark look's base).
    return dark ? QColor(140, 140, 146) : QColor(128, 128, 128);
}

void FieldOutlineStyle::install()
{
    if (!qobject_cast<FieldOutlineStyle *>(QApplication::style()))
        QApplication::setStyle(new FieldOutlineStyle);
}

void FieldOutlineStyle::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Base);
        const QColor text = palette.color(group, QPalette::Text);
        const QColor hint = palette.color(group, QPalette::PlaceholderText);
        // The placeholder as it shows on the field, against the field's text on it.
        const double alpha = hint.alphaF();
        const double shown = alpha * hint.lightness() + (1 - alpha) * base.lightness();
        if (std::abs(shown - base.lightness()) >= 0.35 * std::abs(text.lightness() - base.lightness()))
            continue;
        // Half way from the field to its text: read on the field, and still apart from the text.
        palette.setColor(group, QPalette::PlaceholderText,
                         QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                                (text.blue() + base.blue()) / 2));
    }
}

void FieldOutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (element == PE_FrameTabWidget) {
        // The frame around a tab widget's pages spans the page; its translucent edges, row by
        // row, are runs the engine would hand to its threads and wait for, several times a frame.
        platform::PaintOnThisThread::inBands(*painter, QRectF(option->rect), [&] {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The outline is drawn again over the style's own, on the same pixel-aligned lines, so
    // that only its colour changes. Other styles draw other shapes: they are left as drawn.
    if (baseStyle()->name() != QLatin1String("fusion"))
        return;
    if (element != PE_IndicatorCheckBox && element != PE_FrameLineEdit)
        return;
    const bool dark = WindowAppearance::isDark(option->palette);
    const bool focusRing = (option->state & State_HasFocus)
                           && (element == PE_FrameLineEdit || (option->state & State_KeyboardFocusChange));
    // The style's ring where the keyboard is takes a shade of the selection colour that is
    // too deep for a dark popover: there it is drawn lighter.
    if (focusRing && !dark)
        return;
    QColor outline = focusRing ? option->palette.color(QPalette::Highlight).lighter(150) : outlineColor(dark);
    if (!(option->state & State_Enabled))
        outline.setAlphaF(0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    const QRectF r = QRectF(option->rect).adjusted(0, 0, -1, -1);
    if (element == PE_FrameLineEdit)
        painter->drawRoundedRect(r, 2, 2);
    else
        painter->drawRect(r);
    painter->restore();
}
