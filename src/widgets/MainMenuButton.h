#pragma once

#include <QToolButton>

// The title bar's main menu button: three lines, the desktop's sign for a main menu. The
// lines are painted from the button's palette each time, so they follow the light and dark
// looks of the bar they stand on.
class MainMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit MainMenuButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
