#pragma once

#include <functional>

namespace platform {

// Runs `work` on a thread of its own at a lower CPU priority than the application's other
// threads and returns when it is done. For long background reads that start with the
// window: on a machine with few cores they yield to the main thread's painting instead of
// taking half of its core, and still get the time the main thread leaves idle.
void runAtLowPriority(const std::function<void()> &work);

// Lowers the calling thread to that priority; for a thread of its own that does nothing else.
void lowerThisThreadsPriority();

} // namespace platform
