#pragma once

#include <QRectF>
#include <QSizeF>

// Where the progress overlay puts its box, indicator and two text lines, computed without
// any widget. Rectangles are in the overlay's y-up plane (origin bottom-left); the widget
// flips them once.
class ProgressHUDLayout {
public:
    struct Input {
        QSizeF bounds{0, 0};      // the overlay's size
        QSizeF indicator{0, 0};   // the indicator's size; zero without one
        QSizeF labelText{0, 0};   // single-line size of the label text; zero when empty
        QSizeF detailsText{0, 0}; // the same for the details text
        qreal margin = 20;
        qreal xOffset = 0;     // to the right
        qreal yOffset = 0;     // downwards
        QSizeF minSize{0, 0};
        bool square = false;
    };
    struct Result {
        QRectF indicator;
        QRectF label;
        QRectF details;
        QSizeF boxSize;
        QRectF box;
    };

    static Result compute(const Input &in);
};
