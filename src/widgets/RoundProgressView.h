/*
 * Declares a small widget whose look rests on four stored fields, each set through a setter that
 * schedules a repaint.
 */
#pragma once

#include <QColor>
#include <QWidget>

// Progress from 0 to 1 as a pie in a circle, or as a ring (annular).
class RoundProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float progress READ progress WRITE setProgress)
public:
    explicit RoundProgressView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    // Stored as given, without clamping; the value goes straight into the sweep angle, so it is to
    // stay within 0 to 1.
    void setProgress(float progress);
    QColor progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(const QColor &color);
    QColor backgroundTintColor() const { return m_backgroundTint; }
    void setBackgroundTintColor(const QColor &color);
    bool isAnnular() const { return m_annular; }
    void setAnnular(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
    QColor m_progressTint = QColor(255, 255, 255, 255);
    // White at a tenth of full opacity.
    QColor m_backgroundTint = QColor::fromRgbF(1, 1, 1, 0.1f);
    bool m_annular = false;
};
