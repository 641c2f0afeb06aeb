#pragma once

#include <QtGlobal>
#include <cstddef>

namespace platform {

// Memory the system hands over fresh costs far more the first time it is written than later
// (on a virtual machine tens of microseconds a page). A window's first picture is drawn into
// such memory: a shared segment that the window system made for it a moment before.
//
// Has the pages that hold [address, address + bytes) made present and writable by a thread of
// its own, at a lower priority than the application's other threads, and returns at once.
// What the pages hold is left as it is, so the memory may be drawn into meanwhile; a range
// given back before the thread gets to it is skipped. Does nothing where the system cannot
// populate pages without writing them.
void prefaultPagesInBackground(const void *address, std::size_t bytes);

// Writes each page of [start + written, start + bytes) with what it holds, from the calling
// thread, until about `sliceNs` of that thread's CPU time is spent; `written` moves on past
// the pages done. True while pages are left. Only for memory no other thread writes meanwhile.
bool writePagesSlice(const void *start, std::size_t &written, std::size_t bytes, qint64 sliceNs);

} // namespace platform
