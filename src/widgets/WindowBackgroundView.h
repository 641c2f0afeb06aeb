#pragma once

#include <QWidget>

class LegacyTitleBarWindow;

// A bar of the legacy window, painted by the window's bar drawing. Presses fall through
// to the container below, which moves the window.
class WindowBackgroundView : public QWidget {
    Q_OBJECT
public:
    WindowBackgroundView(LegacyTitleBarWindow *window, QWidget *parent);

protected:
    LegacyTitleBarWindow *legacyWindow() const { return m_window; }

private:
    LegacyTitleBarWindow *m_window;
};
