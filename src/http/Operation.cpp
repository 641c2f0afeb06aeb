/*
 * Moves a unit of work through its states and tells others when it may start or has ended. State
 * changes go through setState(), which checks the transition table under the lock and gives up its
 * hold before calling out. Finishing runs the completion block, then the finish observers, then
 * prompts the dependents, whose isReady() looks at their dependencies afresh. Cancelling here only
 * sets a flag and prompts the observers; start() then finishes the operation.
 */
#include "http/Operation.h"

#include <QDeadlineTimer>
#include <QThread>

namespace http {

Operation::Operation() = default;
Operation::~Operation() = default;

QString Operation::keyForState(State state)
{
    switch (state) {
    case State::Paused: return QStringLiteral("isPaused");
    case State::Ready: return QStringLiteral("isReady");
    case State::Executing: return QStringLiteral("isExecuting");
    case State::Finished: return QStringLiteral("isFinished");
    }
    return {};
}

// A Ready operation can finish without executing only when cancelled, and a Paused one must return
// to Ready before anything else. Finished has no way out, so didFinish() runs at most once per
// operation.
bool Operation::transitionAllowed(State from, State to, bool cancelled)
{
    switch (from) {
    case State::Ready:
        return to == State::Paused || to == State::Executing || (to == State::Finished && cancelled);
    case State::Executing:
        return to == State::Paused || to == State::Finished;
    case State::Paused:
        return to == State::Ready;
    case State::Finished:
        return false;
    }
    return false;
}

bool Operation::setState(State state)
{
    {
        QMutexLocker locker(&m_lock);
        if (!transitionAllowed(m_state, state, m_cancelled))
            return false;
        m_state = state;
    }
    if (state == State::Finished)
        didFinish();
    else if (state == State::Ready)
        notifyReadiness();
    return true;
}

void Operation::didFinish()
{
    std::function<void()> block;
    QList<std::function<void()>> observers;
    QList<std::weak_ptr<Operation>> dependents;
    {
        QMutexLocker locker(&m_lock);
        if (!m_completionRan) {
            m_completionRan = true;
            block = std::move(m_completionBlock);
            m_completionBlock = nullptr;
        }
        observers = m_finishObservers;
        dependents = m_dependents;
    }
    // The block is taken out before it runs, so whatever it holds (often this very
    // operation) is released with it.
    if (block)
        block();
    for (const auto &observer : observers)
        observer();
    for (const auto &weak : dependents)
        if (auto dependent = weak.lock())
            dependent->notifyReadiness();
}

void Operation::notifyReadiness()
{
    QList<std::function<void()>> observers;
    {
        QMutexLocker locker(&m_lock);
        observers = m_readinessObservers;
    }
    for (const auto &observer : observers)
        observer();
}

Operation::State Operation::state() const
{
    QMutexLocker locker(&m_lock);
    return m_state;
}

bool Operation::isCancelled() const
{
    QMutexLocker locker(&m_lock);
    return m_cancelled;
}

bool Operation::isReady() const
{
    QMutexLocker locker(&m_lock);
    if (m_state != State::Ready)
        return false;
    // A cancelled dependency still holds this one back until it has reached Finished.
    for (const auto &dependency : m_dependencies)
        if (!dependency->isFinished())
            return false;
    return true;
}

void Operation::markCancelled()
{
    {
        QMutexLocker locker(&m_lock);
        if (m_cancelled)
            return;
        m_cancelled = true;
    }
    // Wakes a queue even if dependencies are unfinished, so that it can start the cancelled
    // operation and let it finish.
    notifyReadiness();
}

void Operation::start()
{
    if (isCancelled()) {
        setState(State::Finished);
        return;
    }
    // If two threads both find the operation ready, setState() answers true to just one of them,
    // and only that one goes on to main().
    if (!isReady() || !setState(State::Executing))
        return;
    main();
    setState(State::Finished);
}

void Operation::cancel()
{
    if (!isFinished())
        markCancelled();
}

void Operation::addDependency(const std::shared_ptr<Operation> &operation)
{
    if (!operation || operation.get() == this)
        return;
    {
        QMutexLocker locker(&m_lock);
        if (m_dependencies.contains(operation))
            return;
        m_dependencies.append(operation);
    }
    // The two locks are taken one after the other, not nested. The back link is weak: the
    // dependent keeps its dependency alive but not the reverse, so the pair forms no ownership
    // cycle.
    QMutexLocker locker(&operation->m_lock);
    operation->m_dependents.append(weak_from_this());
}

void Operation::removeDependency(const std::shared_ptr<Operation> &operation)
{
    {
        QMutexLocker locker(&m_lock);
        m_dependencies.removeAll(operation);
    }
    // The removed operation may have been the last one holding this back.
    notifyReadiness();
}

QList<std::shared_ptr<Operation>> Operation::dependencies() const
{
    QMutexLocker locker(&m_lock);
    return m_dependencies;
}

void Operation::setCompletionBlock(std::function<void()> block)
{
    QMutexLocker locker(&m_lock);
    m_completionBlock = std::move(block);
}

std::function<void()> Operation::completionBlock() const
{
    QMutexLocker locker(&m_lock);
    return m_completionBlock;
}

void Operation::addReadinessObserver(std::function<void()> observer)
{
    QMutexLocker locker(&m_lock);
    m_readinessObservers.append(std::move(observer));
}

void Operation::addFinishObserver(std::function<void()> observer)
{
    QMutexLocker locker(&m_lock);
    m_finishObservers.append(std::move(observer));
}

bool Operation::waitUntilFinished(int timeoutMs) const
{
    // A negative time waits for ever, and 0 does not wait at all. True means that the state is
    // Finished; the completion block runs after that change and may still be busy on another
    // thread.
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    while (!isFinished()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace http
