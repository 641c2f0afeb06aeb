#pragma once

#include <QIcon>

// The command bar's warning button: a yellow triangle with an exclamation mark, drawn here
// unless the application's images hold "WarningBtn" (and "WarningBtnR" for the rollover).
class WarningButtonImage {
public:
    static QIcon image(bool rollover);
};
