#pragma once

#include <QColor>
#include <QWidget>

// A flat colour under the noise grain (by default plain grey, screen-blended at 0.1).
class NoiseView : public QWidget {
    Q_OBJECT
public:
    explicit NoiseView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    double noiseOpacity() const { return m_noiseOpacity; }
    void setNoiseOpacity(double opacity);
    int noiseBlendMode() const { return m_noiseBlendMode; }
    void setNoiseBlendMode(int mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The flat fill with noise; the gradient views fall back to it without a second colour.
    void paintFlat(QPainter &painter);
    // The grain over the view, just filled with the background colour and, for a gradient,
    // `otherFill` (the grain lies over opaque pixels when both are opaque).
    void paintNoise(QPainter &painter, const QColor &otherFill = QColor());

private:
    QColor m_backgroundColor = QColor(128, 128, 128);
    double m_noiseOpacity = 0.1;
    int m_noiseBlendMode = 2;
};
