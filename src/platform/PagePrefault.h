#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstddef>

namespace platform {

// Memory the system hands over fresh costs far more the first time it is written than later
// (on a virtual machine tens of microseconds a page). A window's first picture is drawn into
// such memory: a shared segment that the window system made for it a moment before.
//
// Has the pages that hold [address, address + bytes) made present and writable now, on the
// calling thread, in one request to the system: the main thread about to draw into fresh
// memory has it made present at a small part of what drawing into it would cost page by page
// (one fault each; measured on a virtual machine: 660 ms for 62 MB taken fault by fault, 22 ms
// asked for at once). Nothing is read or written. Answers false where the system cannot do it;
// the memory is then only taken as it is touched, as before.
bool prefaultPages(const void *address, std::size_t bytes);

// Work made ahead a slice an idle turn, which must not hold the turn for long however dear
// the pages are (on a virtual machine their first touch costs several times more while the
// host is busy): from `done` bytes on, the pages of [address, address + bytes) are made present
// and touched a few at a time, until `budget` has passed on the steady clock. At least one
// page is touched, so that every call gets on. Answers how far it got (`bytes` once
// all are touched), to be handed back as `done` at the next call.
//
// The write form writes a zero byte into each page, never outside the range: for memory that is
// the caller's own and whose contents are of no matter yet. The read form changes nothing:
// for memory that something else may draw into meanwhile (a virtual machine that shadows the
// program's page tables charges a present page some microseconds at its first access, read or
// written; a read pays that ahead).
// The budget of such a slice: an idle turn's share.
constexpr std::chrono::microseconds IdleTouchTime{1000};
std::size_t writePagesWithin(void *address, std::size_t bytes, std::size_t done, std::chrono::microseconds budget);
std::size_t readPagesWithin(const void *address, std::size_t bytes, std::size_t done, std::chrono::microseconds budget);

} // namespace platform
