#pragma once

#include "widgets/NoiseView.h"

// A two-colour linear gradient under the noise grain: from the alternate colour to the
// background colour, in one of four directions. Without an alternate colour it draws as a
// flat NoiseView.
class NoiseLinearGradientView : public NoiseView {
    Q_OBJECT
public:
    enum Direction { LeftToRight = 0, TopToBottom = 1, RightToLeft = 2, BottomToTop = 3 };

    explicit NoiseLinearGradientView(QWidget *parent = nullptr);

    QColor alternateBackgroundColor() const { return m_alternate; }
    void setAlternateBackgroundColor(const QColor &color);
    unsigned gradientDirection() const { return m_direction; }
    // Kept only: the new direction shows at the next redraw. Unknown values draw bottom to top.
    void setGradientDirection(unsigned direction) { m_direction = direction; }

    // The gradient's start and end points in a widget of `size` (y-down).
    static QLineF gradientLine(const QSizeF &size, unsigned direction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_alternate;
    unsigned m_direction = BottomToTop;
};
