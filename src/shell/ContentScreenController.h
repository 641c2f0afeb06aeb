#pragma once

#include <QObject>

class QWidget;

// A screen that the sidebar swaps into the content area. The shell makes each one once,
// on the first press of its button, keeps it for the run and calls the two hooks around
// every swap. A screen's own controller (records, categories, charts...) is wrapped in a
// small subclass of this in the shell, which turns the hooks into that screen's refresh.
class ContentScreenController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ContentScreenController() override;

    // The screen's view; made once, owned by the controller.
    virtual QWidget *view() = 0;

    // Before the swap. Runs on every press for a screen that refreshes on every press
    // (annual chart, comparison); for the others only when the view is not already shown.
    virtual void aboutToShow() {}
    // After the swap; `swappedIn` is false when the view was already the one shown (only
    // screens that refresh on every press see that).
    virtual void didShow(bool swappedIn) { (void)swappedIn; }
    // Makes the next part of a screen made ahead of its first showing (a tab, say), one part
    // a call; false once nothing is left to make.
    virtual bool makeNextPartAhead() { return false; }
};
