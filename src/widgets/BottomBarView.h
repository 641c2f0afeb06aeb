#pragma once

#include "widgets/WindowBackgroundView.h"

// The legacy window's bottom bar: gradient and separator.
class BottomBarView : public WindowBackgroundView {
    Q_OBJECT
public:
    BottomBarView(LegacyTitleBarWindow *window, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
