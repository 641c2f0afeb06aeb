// Batches of connection operations: one completion once every operation's own completion ran.
#include "http/URLConnectionOperation.h"

#include "http/BlockOperation.h"
#include "platform/Dispatch.h"

namespace http {

// The batch operation depends on all the others, but an operation may count as finished before its
// completion block has run. The group closes that gap: it is entered once per operation here and
// left after that operation's block, and notify waits until it is empty.
QList<std::shared_ptr<Operation>> URLConnectionOperation::batchOfRequestOperations(
    const QList<std::shared_ptr<URLConnectionOperation>> &operations, std::function<void(int, int)> progress,
    std::function<void(const QList<std::shared_ptr<URLConnectionOperation>> &)> completion)
{
    // With nothing to wait for, a single block operation reports an empty list, still on the main
    // thread.
    if (operations.isEmpty()) {
        auto only = std::make_shared<BlockOperation>([completion] {
            if (completion)
                platform::runOnMainThreadLater([completion] { completion({}); });
        });
        return {only};
    }
    auto group = std::make_shared<DispatchGroup>();
    auto batch = std::make_shared<BlockOperation>([group, operations, completion] {
        group->notify(DispatchQueue::main(), [operations, completion] {
            if (completion)
                completion(operations);
        });
    });
    QList<std::shared_ptr<Operation>> result;
    for (const auto &operation : operations) {
        operation->setCompletionGroup(group);
        // This must be read before the block is replaced below, so that the new block can call the
        // caller's own one first.
        const std::function<void()> original = operation->completionBlock();
        // The block is stored in the operation itself, so strong pointers here or in `all` would
        // make the operations keep themselves and each other alive.
        std::weak_ptr<URLConnectionOperation> weak = operation;
        QList<std::weak_ptr<URLConnectionOperation>> all;
        for (const auto &o : operations)
            all.append(o);
        operation->setCompletionBlock([weak, original, group, all, progress] {
            auto strong = weak.lock();
            if (!strong)
                return;
            group->async(strong->completionQueue(), [original, all, progress, group] {
                if (original)
                    original();
                // Counted afresh each time: with two of three operations finished it reports 2 of
                // 3. Two operations that finish before either block runs both report the same
                // number.
                int finished = 0;
                for (const auto &o : all)
                    if (auto op = o.lock(); op && op->isFinished())
                        ++finished;
                if (progress)
                    progress(finished, int(all.size()));
                group->leave();
            });
        });
        group->enter();
        batch->addDependency(operation);
        result.append(operation);
    }
    result.append(batch);
    return result;
}

} // namespace http
