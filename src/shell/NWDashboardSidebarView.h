#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The sidebar's background: a dark grey fill with a faint grain of noise over it, added in
// lighter mode.
class NWDashboardSidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 72;

    explicit NWDashboardSidebarView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    double noiseAlpha() const { return m_noiseAlpha; }
    void setNoiseAlpha(double alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor;
    double m_noiseAlpha = 0.06;
    // The colour with its grain over one tile of device pixels, made for the colour, the grain
    // and the pixel ratio it holds: a paint copies it rather than adding the grain anew.
    QImage m_grained;
    QColor m_grainedColor;
    double m_grainedAlpha = 0.0;
};
