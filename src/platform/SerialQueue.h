#pragma once

#include <QThreadPool>
#include <functional>

namespace platform {

// A background queue that runs one job at a time, in the order they were queued.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();

    // Runs `work` on the queue's thread; then, when given, `completion` on the main thread.
    void async(std::function<void()> work, std::function<void()> completion = {});
    // Blocks until every queued job has run.
    void waitForDone();

private:
    QThreadPool m_pool;
};

} // namespace platform
