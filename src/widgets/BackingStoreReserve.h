#pragma once

#include <QObject>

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
// pages a store of the window's own size takes made present at once, in one request to the
// system (see platform::prefaultPages), before the paint that draws into them; the pages
// beyond are touched by the drag that reaches them, a few rows or columns a step. Each store also costs the X server a picture
// of its size, which the server clears before it answers again: a reserve before the first
// frame held that frame back by the clearing of twice the window's pixels, and one right
// after it held back the frames that fill the window.
//
// The store's memory is the window system's as well: this class reads and writes it only as
// the window's own paints do, through the store, in the turn that made it the store's. A reserve
// made in an idle turn takes over what the window showed: a copy taken just before, into memory
// touched ahead, painted back into the new segment in the same turn, so that the window is not
// drawn whole again (at twice the pixels that drawing took tens of milliseconds).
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

    // Watches `window` (a top-level widget; made its child).
    explicit BackingStoreReserve(QWidget *window);

    // Whether the reserve applies on this platform.
    static bool applies();
    // Whether the reserve is made.
    bool reserved() const { return m_reservedPixels > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes the reserve unless the store's segment still fits the window; true when made.
    bool reserveFor(QWidget *window);
    // Makes the reserve in an idle turn and puts back into it what the window showed, unless
    // the store holds nothing to carry over or the pixel ratio is fractional: the window then
    // draws itself whole into it.
    void reserveKeepingPicture(QWidget *window);
    // Sizes the store to `size` and has the pages that the window's own size takes of it made
    // present.
    static void sizeStore(QWidget *window, const QSize &size);

    // Pixels of the store last reserved; 0 before the first.
    qint64 m_reservedPixels = 0;
    // Set once the first frame was drawn; the reserve follows ReserveDelayMs later.
    bool m_framed = false;
};
