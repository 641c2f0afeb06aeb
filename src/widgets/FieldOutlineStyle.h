#pragma once

#include <QProxyStyle>

// The desktop's style with the outlines of text fields and check boxes drawn in a grey that
// stands out from the popover under them. The style derives those outlines from the window
// colour, a shade darker: on a dark popover an empty field or an unticked box is then a
// dark line on a near-black fill and can hardly be found, and on a light one it is faint.
//
// It also gives the placeholder texts of fields a colour that can be read on the field, where
// the desktop's palette leaves them one that cannot: a desktop colour scheme that names no
// placeholder colour gets the toolkit's own, a dark grey at half opacity, which a dark field
// all but hides.
//
// A tab widget's frame is drawn as the desktop's style draws it, in bands of rows (see
// platform::PaintOnThisThread::inBands).
class FieldOutlineStyle : public QProxyStyle {
    Q_OBJECT
public:
    FieldOutlineStyle();

    // The outline's grey in the light and in the dark look.
    static QColor outlineColor(bool dark);
    // Puts the style on the application once; later calls leave it as it is.
    static void install();

    // The desktop's palette, as the application takes it while following the desktop.
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
