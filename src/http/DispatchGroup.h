#pragma once

#include "http/DispatchQueue.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QWaitCondition>

namespace http {

// A count of outstanding work items. Work joins with enter() and leaves with leave();
// blocks registered with notify() run once the count is back at zero. Made with
// std::make_shared, since queued members keep the group alive.
class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    void enter();
    void leave();
    // Runs `work` on `queue` as a member of the group.
    void async(const std::shared_ptr<DispatchQueue> &queue, std::function<void()> work);
    // Runs `work` on `queue` once the group is empty (at once when it already is).
    void notify(const std::shared_ptr<DispatchQueue> &queue, std::function<void()> work);
    // Blocks until the group is empty or the time runs out; answers whether it emptied.
    bool wait(int timeoutMs = -1);

private:
    QMutex m_mutex;
    QWaitCondition m_empty;
    int m_count = 0;
    QList<QPair<std::shared_ptr<DispatchQueue>, std::function<void()>>> m_notify;
};

} // namespace http
