#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace http {

// Where completion and parsing work runs: the main thread, or a labelled pool of worker
// threads (one thread for a serial queue). Work queued to the main thread runs from its
// event loop, never inside the call that queued it.
class DispatchQueue {
public:
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> concurrent(const QString &label, int width = 0);
    static std::shared_ptr<DispatchQueue> serial(const QString &label);

    ~DispatchQueue();

    void async(std::function<void()> work);
    QString label() const { return m_label; }
    bool isMain() const { return !m_pool; }
    // Waits until the pool's queued work has run (no effect on the main queue).
    bool waitForDone(int timeoutMs = -1);

private:
    DispatchQueue(QString label, int width);

    QString m_label;
    std::unique_ptr<QThreadPool> m_pool;
};

// Either `queue`, or the main queue when `queue` is null.
inline std::shared_ptr<DispatchQueue> queueOrMain(const std::shared_ptr<DispatchQueue> &queue)
{
    return queue ? queue : DispatchQueue::main();
}

} // namespace http
