#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <cstddef>

class QWidget;
class QWindow;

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
// shows, and the reserve follows in idle turns once the start has settled (ReserveDelayMs
// after the first frame) and the window has drawn no frame for a moment (QuietMs), or at the
// first resize before then. A store made at a resize has the pages a store of the window's
// own size takes made present at once, in one request to the system (see
// platform::prefaultPages), before the paint that draws into them; the pages beyond are
// touched by the drag that reaches them, a few rows or columns a step. Each store also costs
// the X server a picture of its size, which the server clears before it answers again: a
// reserve before the first frame held that frame back by the clearing of twice the window's
// pixels, and one right after it held back the frames that fill the window.
//
// The store's memory is the window system's as well: this class reads and writes it only as
// the window's own paints do, through the store, in the turn that took the store's image. A
// reserve made in an idle turn takes over what the window showed rather than drawing the
// window whole again (at twice the pixels that drawing took tens of milliseconds), spread over
// idle turns: a copy of the picture first, into memory touched ahead; then the new segment;
// then, a slice a turn, every page of it read once, so that the first access to each (some
// microseconds on a virtual machine) is paid ahead, for the window's size and for any size
// the window later takes within the reserve (a maximise on a screen it covers); and last the
// store sized to the window again and the picture put back, into memory touched ahead. Where
// nothing drawn can be carried over (at a fractional pixel ratio), the same steps run without
// a picture and the window draws itself whole into the reserve at the end.
// Until then the store holds nothing drawn, at another size than the window's: a paint finds
// that and draws the window whole, and anything that could show the store as it is (an
// uncovered part of the window, a request for a frame, a read of its pixels) has the picture
// put back first (see settle()).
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
    // How long the window must have drawn no frame before the reserve is made in idle turns.
    static constexpr int QuietMs = 250;

    // Watches `window` (a top-level widget; made its child).
    explicit BackingStoreReserve(QWidget *window);

    // Whether the reserve applies on this platform.
    static bool applies();
    // Whether the reserve is made.
    bool reserved() const { return m_reservedPixels > 0; }
    // Whether the reserve's pages are being touched, the store holding nothing drawn until
    // the picture is put back (or, with none carried, the window drawn whole).
    bool carrying() const { return m_carry == Carry::Warming; }

    // Puts the picture back into the store of `window` now if a reserve waits for it, so
    // that the store holds what the window shows: for code about to read the store's pixels.
    // Where no picture was carried the window's whole paint is asked for instead, and the
    // store holds what the window shows once that paint is drawn.
    static void settle(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes the reserve unless the store's segment still fits the window; true when made. The
    // pages the window's size takes of it are made present at once when `prefault`.
    bool reserveFor(QWidget *window, bool prefault = true);
    // Starts the reserve that keeps the picture, in idle turns, once the window has drawn no
    // frame for QuietMs.
    void carryWhenQuiet(QWidget *window);
    // One idle step of the reserve that keeps the picture; false once it has ended.
    bool carryStep(QWidget *window);
    // Puts the picture back into the store, sized to the window again, and ends the carry; a
    // store that cannot take it (the window resized since, the store repainted) is drawn whole.
    void finishCarry(QWidget *window);
    void dropCarry();
    // Sizes the store to `size` and has the pages that the window's own size takes of it made
    // present when `prefault`.
    static void sizeStore(QWidget *window, const QSize &size, bool prefault = true);

    enum class Carry {
        None,     // no carry under way
        Start,    // the picture is to be copied and the reserve made, in one idle turn
        Warming,  // the store is the reserve; its pages are touched a slice a turn
    };
    Carry m_carry = Carry::None;
    // Since the window's last frame.
    QElapsedTimer m_sinceFrame;
    // The window's picture, kept until it is put back.
    QImage m_picture;
    QImage m_pictureStore;
    // The store's size while it is the reserve, and the bytes of it touched so far.
    QSize m_carryStoreSize;
    std::size_t m_touched = 0;
    // The window's platform window, watched for exposures while the store holds nothing drawn.
    QPointer<QWindow> m_watchedHandle;

    // Pixels of the store last reserved; 0 before the first.
    qint64 m_reservedPixels = 0;
    // Set once the first frame was drawn; the reserve follows ReserveDelayMs later.
    bool m_framed = false;
};
