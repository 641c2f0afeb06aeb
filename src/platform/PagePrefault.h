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
// What the pages hold is left as it is: nothing is read or written, so the memory may be
// drawn into meanwhile, and a range given back before the thread gets to it is skipped (or,
// mapped anew for something else, only made present). Does nothing where the system cannot
// populate pages without writing them.
void prefaultPagesInBackground(const void *address, std::size_t bytes);

// The same, now, on the calling thread, in one request to the system: the main thread about
// to draw into fresh memory has it made present at a small part of what drawing into it would
// cost page by page (one fault each; measured on a virtual machine: 660 ms for 62 MB taken
// fault by fault, 22 ms asked for at once). Nothing is read or written. Answers false where
// the system cannot do it; the memory is then only taken as it is touched, as before.
bool prefaultPages(const void *address, std::size_t bytes);

// Reads a byte of each page that holds [address, address + bytes), which must be mapped.
// Present pages still cost a virtual machine that shadows the program's page tables some
// microseconds each at the program's first access (measured here: 17 ms for 14 MB made
// present, then 0.6 ms to write it whole); a read pays that ahead without changing a byte,
// so that the memory may be drawn into meanwhile.
void readPages(const void *address, std::size_t bytes);

} // namespace platform
