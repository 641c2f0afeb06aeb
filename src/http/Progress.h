#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace http {

// How far a task got: units done of a total (0 while unknown), with handlers the owner
// calls to pause or cancel the work it measures.
class Progress {
public:
    explicit Progress(qint64 total = 0) : m_total(total) {}

    qint64 totalUnitCount() const { return m_total; }
    void setTotalUnitCount(qint64 total) { m_total = total; }
    qint64 completedUnitCount() const { return m_completed; }
    void setCompletedUnitCount(qint64 completed) { m_completed = completed; }
    double fractionCompleted() const { return m_total > 0 ? double(m_completed) / double(m_total) : 0.0; }

    void setPausingHandler(std::function<void()> handler) { m_pause = std::move(handler); }
    void setCancellationHandler(std::function<void()> handler) { m_cancel = std::move(handler); }
    void pause() const
    {
        if (m_pause)
            m_pause();
    }
    void cancel() const
    {
        if (m_cancel)
            m_cancel();
    }

private:
    std::atomic<qint64> m_total;
    std::atomic<qint64> m_completed = 0;
    std::function<void()> m_pause;
    std::function<void()> m_cancel;
};

} // namespace http
