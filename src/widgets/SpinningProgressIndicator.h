#pragma once

#include <QColor>
#include <QList>
#include <QMutex>
#include <QTimer>
#include <QWidget>

class QThread;

// Twelve fins round a centre, one bright fin running clockwise with a fading tail, stepped
// every 0.05 seconds by a main-thread timer or by a thread of its own; or, when not
// indeterminate, a pie of doubleValue / maxValue. Stepping happens only while the spinner
// is shown; hiding it (or taking it out of its window) stops it at once, while
// stopAnimation() lets the fins fade out first.
class SpinningProgressIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 50;
    static constexpr int kFinCount = 12;

    explicit SpinningProgressIndicator(QWidget *parent = nullptr);
    ~SpinningProgressIndicator() override;

    void startAnimation();
    // Asks for a stop: the steps go on until the fins have faded to the floor alpha.
    void stopAnimation();

    QColor color() const;
    void setColor(const QColor &color);
    QColor backgroundColor() const { return m_backColor; }
    void setBackgroundColor(const QColor &color);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool on);
    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool on);
    double doubleValue() const { return m_value; }
    void setDoubleValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    bool usesThreadedAnimation() const { return m_threaded; }
    void setUsesThreadedAnimation(bool on);
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool on);

    bool isAnimating() const { return m_animating; }
    bool isFadingOut() const { return m_fadingOut; }
    // A timer or thread is stepping the animation now.
    bool isStepping() const;
    int stepInterval() const { return m_timer.interval(); }
    int position() const;
    QList<QColor> finColors() const;

    // One animation step: the bright fin moves one place clockwise and every fin dims by
    // 0.85; during a fade-out the animation ends once all fins are at the floor alpha.
    // Returns false when that step ended the animation.
    bool updateFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actuallyStartAnimation();
    void actuallyStopAnimation();
    void startStepping();
    void stopStepping();
    // Step work shared by both forms; the caller holds m_mutex.
    bool stepLocked();

    // The fin state is shared with the stepping thread of the threaded form.
    mutable QMutex m_mutex;
    int m_position = 0;
    QList<QColor> m_finColors;
    QColor m_foreColor = Qt::black;
    bool m_fadingOut = false;
    bool m_displayedWhenStopped = true;

    bool m_animating = false;
    bool m_starting = false;
    QColor m_backColor = Qt::transparent;
    bool m_drawsBackground = false;
    bool m_threaded = true;
    bool m_indeterminate = true;
    double m_value = 0;
    double m_maxValue = 100;
    QTimer m_timer;
    QThread *m_thread = nullptr;
};
