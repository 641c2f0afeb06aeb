#pragma once

#include "http/Operation.h"

#include <memory>

namespace http {

// Starts operations once they are ready, at most `maxConcurrentOperationCount` at a time,
// in the order they were added. Each start runs on one of the queue's worker threads; an
// asynchronous operation (a request) returns from start at once and counts as running
// until it finished.
class OperationQueue {
public:
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(int maxConcurrentOperationCount = DefaultMaxConcurrentOperationCount);
    ~OperationQueue();

    void addOperation(const std::shared_ptr<Operation> &operation);
    void addOperations(const QList<std::shared_ptr<Operation>> &operations);
    QList<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;
    void cancelAllOperations();
    bool waitUntilAllOperationsAreFinished(int timeoutMs = -1) const;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace http
