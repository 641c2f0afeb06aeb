#pragma once

#include "widgets/NoiseView.h"

// A two-colour radial gradient under the noise grain: the alternate colour at the centre,
// the background colour at half the diagonal and beyond. Without an alternate colour it
// draws as a flat NoiseView.
class NoiseRadialGradientView : public NoiseView {
    Q_OBJECT
public:
    explicit NoiseRadialGradientView(QWidget *parent = nullptr);

    QColor alternateBackgroundColor() const { return m_alternate; }
    void setAlternateBackgroundColor(const QColor &color);

    // Centre (rounded to whole points) and end radius for a widget of `size`.
    static QPointF gradientCentre(const QSizeF &size);
    static qreal gradientRadius(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_alternate;
};
