/*
 * Gathers blocks under the operation's lock and runs them one after another, in the order they
 * were added.
 */
#include "http/BlockOperation.h"

namespace http {

BlockOperation::BlockOperation(std::function<void()> block)
{
    if (block)
        m_blocks.append(std::move(block));
}

void BlockOperation::addExecutionBlock(std::function<void()> block)
{
    QMutexLocker locker(&lock());
    m_blocks.append(std::move(block));
}

void BlockOperation::main()
{
    // The blocks run from a copy, outside the lock, so a block may itself add another; that one is
    // not part of this run.
    QList<std::function<void()>> blocks;
    {
        QMutexLocker locker(&lock());
        blocks = m_blocks;
    }
    for (const auto &block : blocks)
        block();
}

} // namespace http
