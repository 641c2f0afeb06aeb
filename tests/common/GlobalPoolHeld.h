#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace testsupport {

// Keeps every thread of Qt's global pool busy for the test's scope, as the raster paint
// engine can keep it on one core: work that needs that pool does not run meanwhile.
class GlobalPoolHeld {
public:
    GlobalPoolHeld()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~GlobalPoolHeld()
    {
        m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }
    GlobalPoolHeld(const GlobalPoolHeld &) = delete;
    GlobalPoolHeld &operator=(const GlobalPoolHeld &) = delete;

private:
    int m_threads = 0;
    QSemaphore m_started;
    QSemaphore m_release;
};

} // namespace testsupport
