#pragma once

#include <QThreadPool>
#include <functional>

namespace platform {

// The application's own threads for long jobs: reading a backup or a CSV file, a first
// reachability look-up, an overlay's background work. Never Qt's global pool, which the
// raster paint engine waits on while it draws: a job there on one core would hold up every
// frame of the overlay that is meant to show the job running.
class WorkerPool {
public:
    static QThreadPool &shared();
    // Runs `work` on one of the pool's threads.
    static void run(std::function<void()> work);
};

} // namespace platform
