#pragma once

namespace platform {

// The application's own background threads (the worker pool, the store's writer) yield the
// processor to the main thread: on a machine with one free core, a backup being parsed or a
// data file being written would otherwise take turns with the main thread at equal share,
// and the window would stop for whole scheduler slices while an overlay animates.
class BackgroundPriority {
public:
    // Lowers the calling thread's scheduling priority (once per thread; later calls cost a
    // thread-local test). Never called on the main thread.
    static void applyToCurrentThread();
};

} // namespace platform
