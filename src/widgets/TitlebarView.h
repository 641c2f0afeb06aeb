#pragma once

#include "widgets/WindowBackgroundView.h"

// The legacy window's title bar: gradient, baseline separator, accent line, texture and
// title, and the double-click rule of the bar.
class TitlebarView : public WindowBackgroundView {
    Q_OBJECT
public:
    TitlebarView(LegacyTitleBarWindow *window, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
