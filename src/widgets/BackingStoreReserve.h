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
// a virtual machine: 10-30 ms for every step of a window-sized store). Sized ahead, before
// the window's first paint and whenever a size leaves the reserve, the segment takes the
// steps of a drag, and only the few rows or columns a step adds are touched anew.
//
// Other platforms make a new image at every size whatever its reserve (offscreen), or manage
// their own stores; there the reserve would only add work, so it stays off.
class BackingStoreReserve : public QObject {
    Q_OBJECT
public:
    // Each side of the reserve as a share of the window's: the area stays just below twice the
    // window's, so that the store keeps the segment at the window's own size.
    static constexpr double SideFactor = 1.41;

    // Watches `window` (a top-level widget; made its child).
    explicit BackingStoreReserve(QWidget *window);

    // Whether the reserve applies on this platform.
    static bool applies();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reserveFor(QWidget *window);

    // Pixels of the store last reserved; 0 before the first.
    qint64 m_reservedPixels = 0;
};
