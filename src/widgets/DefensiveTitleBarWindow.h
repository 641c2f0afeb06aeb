#pragma once

#include "widgets/TallTitleBarWindow.h"

// The tall window as the program makes it. It adds nothing: the operations that only the
// legacy window understands reach the base class's empty versions, so code written for
// the legacy window (hide the title, keep the bar in full screen, the full-screen
// button's margin) runs here without effect.
class DefensiveTitleBarWindow : public TallTitleBarWindow {
    Q_OBJECT
public:
    explicit DefensiveTitleBarWindow(QWidget *parent = nullptr) : TallTitleBarWindow(parent) {}
};
