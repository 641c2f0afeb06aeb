#pragma once

#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>

namespace http {

// A unit of work with a life of its own: ready, executing, finished (or paused), a
// cancelled flag, dependencies that must finish before it is ready, and a completion block
// that runs once after it finished. Operations are held by std::shared_ptr (made with
// std::make_shared): queues and dependents keep them, and a running one keeps itself.
class Operation : public QObject, public std::enable_shared_from_this<Operation> {
    Q_OBJECT
public:
    enum class State : qint64 { Paused = -1, Ready = 1, Executing = 2, Finished = 3 };

    Operation();
    ~Operation() override;

    // Runs the work. The base class runs main() at once on the calling thread; an
    // asynchronous subclass starts its work and returns.
    virtual void start();
    virtual void cancel();

    State state() const;
    bool isCancelled() const;
    // Ready, and every dependency finished.
    virtual bool isReady() const;
    bool isExecuting() const { return state() == State::Executing; }
    bool isFinished() const { return state() == State::Finished; }
    bool isPaused() const { return state() == State::Paused; }
    // Whether start() returns before the work is done.
    virtual bool isAsynchronous() const { return false; }

    void addDependency(const std::shared_ptr<Operation> &operation);
    void removeDependency(const std::shared_ptr<Operation> &operation);
    QList<std::shared_ptr<Operation>> dependencies() const;

    virtual void setCompletionBlock(std::function<void()> block);
    virtual std::function<void()> completionBlock() const;

    // Called, on the thread that made the change, when the operation may have become ready
    // (a dependency finished, it was cancelled or resumed) and when it finished. Queues
    // use them in place of observing the state flags.
    void addReadinessObserver(std::function<void()> observer);
    void addFinishObserver(std::function<void()> observer);

    // Blocks until finished or until the time runs out; answers whether it finished.
    bool waitUntilFinished(int timeoutMs = -1) const;

    // "isPaused", "isReady", "isExecuting" or "isFinished".
    static QString keyForState(State state);

protected:
    // Applies the state change table; a refused change does nothing. Answers whether the
    // change was made.
    bool setState(State state);
    virtual void main() {}
    void markCancelled();
    void notifyReadiness();
    QRecursiveMutex &lock() const { return m_lock; }

private:
    static bool transitionAllowed(State from, State to, bool cancelled);
    void didFinish();

    mutable QRecursiveMutex m_lock;
    State m_state = State::Ready;
    bool m_cancelled = false;
    bool m_completionRan = false;
    QList<std::shared_ptr<Operation>> m_dependencies;
    QList<std::weak_ptr<Operation>> m_dependents;
    std::function<void()> m_completionBlock;
    QList<std::function<void()>> m_readinessObservers;
    QList<std::function<void()>> m_finishObservers;
};

} // namespace http
