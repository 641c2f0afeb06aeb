#pragma once

#include <QObject>
#include <QPointer>
#include <cstddef>

class QWidget;

// Keeps a top-level window's backing store on the X server (xcb) larger than the window, so
// that a window edge dragged outwards does not cost a new store at every step.
//
// Measured with this toolkit version: the xcb backing store lives in a shared-memory
// segment that is kept while the window shrinks to more than half of it and replaced at
// every size that does not fit; a drag outwards therefore made a new segment per step, and
// the system hands over each page of a new segment at its first touch (some 15 us a page on
// a virtual machine: 10-30 ms for every step of a window-sized store). Sized ahead whenever a
// size leaves the reserve, the segment takes the steps of a drag, and only the few rows or
// columns a step adds are touched anew.
//
// The first frame comes first: the store is made at the window's own size when the window
// shows, and the reserve follows in an idle turn once the start has settled (ReserveDelayMs
// after the first frame), or at the first resize before then. Each store made here has the
// pages a store of the window's own size takes made present off the main thread (see
// platform::prefaultPagesInBackground); the pages beyond are touched by the drag that
// reaches them, a few rows or columns a step. Each store also costs the X server a picture
// of its size, which the server clears before it answers again: a reserve before the first
// frame held that frame back by the clearing of twice the window's pixels, and one right
// after it held back the frames that fill the window.
//
// A page made present is still not one the main thread has written: where the system hands
// pages over lazily (a virtual machine's shadow page tables), the program's first write to each
// still costs some microseconds, however it was made present. The reserve made in an idle turn leaves
// the window's next frame, which draws the whole window afresh, to a turn of its own: idle
// turns first write every page that frame takes, a slice of WarmSliceNs at a time, and then
// ask for it. A store given up meanwhile (a size it cannot take) ends that work; a frame
// drawn meanwhile (the person acted) finds the pages written so far.
//
// Other platforms make a new image at every size whatever its reserve (offscreen), or manage
// their own stores; there the reserve would only add work, so it stays off.
class BackingStoreReserve : public QObject {
    Q_OBJECT
public:
    // Each side of the reserve as a share of the window's: the area stays just below twice the
    // window's, so that the store keeps the segment at the window's own size.
    static constexpr double SideFactor = 1.41;
    // How long after the window's first frame the reserve is made (when not resized before).
    static constexpr int ReserveDelayMs = 1500;
    // Main-thread CPU an idle turn spends writing the reserve's pages.
    static constexpr qint64 WarmSliceNs = 1000000;

    // Watches `window` (a top-level widget; made its child).
    explicit BackingStoreReserve(QWidget *window);

    // Whether the reserve applies on this platform.
    static bool applies();
    // Whether the reserve is made.
    bool reserved() const { return m_reservedPixels > 0; }
    // Whether idle turns are still writing the pages of a reserve made in one.
    bool warming() const { return m_warmBytes > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes the reserve unless the store's segment still fits the window; true when made.
    bool reserveFor(QWidget *window);
    // Sizes the store to `size` and has the pages that the window's own size takes of it made
    // present off the main thread.
    static void sizeStore(QWidget *window, const QSize &size);
    // Has idle turns write the pages of the reserve just made, then ask for the frame that
    // fills it.
    void startWarming(QWidget *window);
    // One idle turn's slice of writing the reserve's pages; false once done or given up.
    bool warmSlice();

    // Pixels of the store last reserved; 0 before the first. How many reserves were made.
    qint64 m_reservedPixels = 0;
    int m_reserves = 0;
    // Set once the first frame was drawn; the reserve follows ReserveDelayMs later.
    bool m_framed = false;
    // The reserve being written in idle turns: its window and number, the start of its image,
    // how many bytes from there the window's own size takes, and how many of them are written.
    QPointer<QWidget> m_warmWindow;
    int m_warmReserve = 0;
    const uchar *m_warmStart = nullptr;
    std::size_t m_warmBytes = 0;
    std::size_t m_warmed = 0;
};
