#pragma once

namespace platform {

// Lowers the calling thread to a lower CPU priority than the application's other threads, for
// a thread of its own that does work nobody waits for (made ahead, warming up): on a machine
// with few cores it yields to the main thread's painting and to other programs, and still gets
// the time they leave idle. Never for what the person waits for (reading their data).
void lowerThisThreadsPriority();

} // namespace platform
