#pragma once

#include <functional>

class QWidget;

// Shows a top-level window whose backing store's pages the main thread has written before.
//
// A window's first frame is drawn into a store made for it a moment before, memory the
// system hands over fresh: on a virtual machine each page costs microseconds at its first
// write, milliseconds for a window-sized store, all in the turn that draws that frame, even
// where another thread made the pages present first. Here the store is made at the window's
// size while the window is hidden, its pages are written in idle turns, a slice of SliceNs
// at a time, and the window is shown once they are: its first frame finds them written.
// The show comes in a turn of its own, queued from the last slice, so that the expose the
// display answers with is drawn in the next turn rather than in the show's.
class WrittenStoreShow {
public:
    // Main-thread CPU an idle turn spends writing the store's pages.
    static constexpr long long SliceNs = 1000000;

    // Makes `window`'s native window and its store, writes the store's pages, then calls
    // `show`, which shows the window. Where the store paints into no image of its own, `show`
    // follows in the next turn. A window destroyed meanwhile is never shown.
    static void run(QWidget *window, std::function<void()> show);
};
