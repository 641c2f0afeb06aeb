#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// Progress from 0 to 1 as a rounded bar filling from the left inside a capsule outline.
class BarProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float progress READ progress WRITE setProgress)
public:
    explicit BarProgressView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    void setProgress(float progress);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    QColor progressRemainingColor() const { return m_remainingColor; }
    void setProgressRemainingColor(const QColor &color);
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color);

    // The filled part for a bar of `size` at `progress`: the inner capsule (4 in from the
    // edges) up to x = progress * width; at least its left cap once progress is above 0.
    static QPainterPath fillPath(const QSizeF &size, float progress);
    static QPainterPath capsule(const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
    QColor m_lineColor = Qt::white;
    QColor m_remainingColor = Qt::transparent;
    QColor m_progressColor = Qt::white;
};
