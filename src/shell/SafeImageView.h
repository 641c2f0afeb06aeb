#pragma once

#include <QWidget>

// The lock screen's picture of a safe, drawn here; it turns about its centre by
// `rotation` radians, which the unlock spin animates.
class SafeImageView : public QWidget {
    Q_OBJECT
public:
    explicit SafeImageView(QWidget *parent = nullptr);

    double rotation() const { return m_rotation; }
    void setRotation(double radians);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_rotation = 0;
};
