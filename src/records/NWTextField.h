#pragma once

#include <QColor>
#include <QLineEdit>

// A single text field with a flat look: a filled box with a two-point border, a focus ring
// while it is being edited, and its text inset by five points.
class NWTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit NWTextField(QWidget *parent = nullptr);

    static QColor defaultBorderColor();
    static QColor defaultBackgroundColor();

    QColor nwBorderColor() const { return m_borderColor; }
    void setNwBorderColor(const QColor &color) { m_borderColor = color; update(); }
    QColor nwBackgroundColor() const { return m_backgroundColor; }
    void setNwBackgroundColor(const QColor &color) { m_backgroundColor = color; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Ctrl (the platform's command key) with X, C, V or A and no other modifier cuts,
    // copies, pastes or selects all; any other combination takes the usual way.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_borderColor;
    QColor m_backgroundColor;
};
