#pragma once

#include <cstddef>

namespace platform {

// The window's backing store, graph layers and row pictures are large images made anew at
// every resize step and page visit. Memory the system hands over fresh costs far more to
// touch the first time than memory the process has used before (on a virtual machine tens
// of microseconds a page: milliseconds for one window-sized image), so the main thread
// should draw into memory that has been touched already.
class ImageMemory {
public:
    // Freed large blocks stay with the process for the next image instead of going back to
    // the system at every free. Once per process; later calls do nothing.
    static void keepFreedBlocks();

    // Takes `bytes` of the main thread's heap, touches them a slice of about a millisecond
    // per idle turn of the event loop, and frees them: the next images up to that size land on
    // memory already handed over. Call it from the main thread once a frame is drawn, not
    // in the middle of drawing (until the block is freed, new images go past it). Does
    // nothing while an earlier preparation runs.
    static void prepare(std::size_t bytes);
    // True while a preparation runs.
    static bool preparing();
};

} // namespace platform
