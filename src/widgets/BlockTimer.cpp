/*
 * Runs a stored function when a timer fires. The constructor sets the interval and mode without
 * starting; scheduledTimer() also starts it.
 */
#include "widgets/BlockTimer.h"

BlockTimer::BlockTimer(double seconds, Block block, bool repeats, QObject *owner)
    : QTimer(owner)
    , m_block(std::move(block))
{
    // Rounded to whole milliseconds: 0.25 gives 250, 0.0004 gives 0, and a negative delay becomes
    // 0.
    setInterval(std::max(0, int(std::llround(seconds * 1000))));
    setSingleShot(!repeats);
    connect(this, &QTimer::timeout, this, [this] {
        executeSimpleBlock(this);
        // An owner deletes the timer as its child, so a one-shot deletes itself here when it has
        // no parent.
        if (isSingleShot() && !parent())
            deleteLater();
    });
}

BlockTimer *BlockTimer::timer(double seconds, Block block, bool repeats, QObject *owner)
{
    return new BlockTimer(seconds, std::move(block), repeats, owner);
}

BlockTimer *BlockTimer::scheduledTimer(double seconds, Block block, bool repeats, QObject *owner)
{
    BlockTimer *t = timer(seconds, std::move(block), repeats, owner);
    t->start();
    return t;
}

void BlockTimer::executeSimpleBlock(BlockTimer *timer)
{
    if (timer && timer->m_block)
        timer->m_block();
}

void BlockTimer::invalidate()
{
    stop();
    deleteLater();
}
