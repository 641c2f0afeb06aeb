#pragma once

#include <QWidget>

// A list row that lights up under the pointer with a soft horizontal gradient, divides
// itself from the next row with a line fading out at both ends, and draws its selection as
// a faint rounded box. Content widgets are laid over it.
class LnChartSettingsRowView : public QWidget {
    Q_OBJECT
public:
    explicit LnChartSettingsRowView(QWidget *parent = nullptr);

    bool mouseInside() const { return m_mouseInside; }
    // Redraws only when the value changes.
    void setMouseInside(bool inside);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The bottom strip of the row, one point high.
    QRect separatorRect() const { return QRect(0, height() - 1, width(), 1); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_mouseInside = false;
    bool m_selected = false;
};
