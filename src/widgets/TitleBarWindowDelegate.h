#pragma once

class AdaptiveTitleBarWindow;

// What a title-bar window tells the object that the program assigned as its delegate.
// The window handles each event itself first (it lays out its bar), then passes it on.
class TitleBarWindowDelegate {
public:
    virtual ~TitleBarWindowDelegate() = default;
    virtual void windowDidResize(AdaptiveTitleBarWindow *window) { (void)window; }
};
