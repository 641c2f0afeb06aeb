#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

// Shows what lies behind it in its window, saturated by a factor and blurred by a radius,
// under a translucent tint. It redraws when it moves or resizes and when a widget behind it
// repaints.
class BlurredView : public QWidget {
    Q_OBJECT
public:
    explicit BlurredView(QWidget *parent = nullptr);
    ~BlurredView() override;

    float blurRadius() const { return m_blurRadius; }
    void setBlurRadius(float radius);
    float saturationFactor() const { return m_saturation; }
    void setSaturationFactor(float factor);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    // The filters on their own: saturation about each pixel's luminance, then a Gaussian
    // blur whose standard deviation is the radius.
    static QImage saturated(const QImage &image, float factor);
    static QImage blurred(const QImage &image, float radius);
    // What lies behind the view, rendered afresh.
    QImage backdrop();
    // Renders and filters what lies behind now (a redraw schedules this on its own).
    void refreshBackdrop();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void watchBackdrop();
    void scheduleRefresh();

    float m_blurRadius = 20.0f;
    float m_saturation = 2.0f;
    QColor m_tint = QColor::fromRgbF(1, 1, 1, 0.7f);
    bool m_rendering = false;
    bool m_refreshQueued = false;
    QImage m_filtered;
    QList<QPointer<QWidget>> m_watched;
};
