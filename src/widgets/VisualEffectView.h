#pragma once

#include <QWidget>

// A content view that fills itself with a translucent material over the window colour:
// material 1 is the light one, 2 the dark one, anything else plain window colour.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum Material { Plain = 0, Light = 1, Dark = 2 };

    explicit VisualEffectView(QWidget *parent = nullptr);

    int material() const { return m_material; }
    void setMaterial(int material);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_material = Plain;
};
