#pragma once

#include <QAbstractButton>

// One of the window's own close, minimise, zoom and full-screen buttons, drawn as a small
// coloured disc that shows its symbol while the pointer is over it. A press on it never
// starts a window move, since the title bar moves the window only from its background.
class TrafficLightButton : public QAbstractButton {
    Q_OBJECT
public:
    // The kinds of standard window button, numbered as the window-button look-ups are.
    enum Kind { Close = 0, Minimize = 1, Zoom = 2, FullScreen = 7 };

    explicit TrafficLightButton(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;

    static constexpr int Diameter = 14;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor fillColor() const;

    Kind m_kind;
    bool m_hovered = false;
};
