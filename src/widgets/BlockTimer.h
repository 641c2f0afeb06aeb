#pragma once

#include <QTimer>
#include <functional>

// A timer that runs a block when it fires.
class BlockTimer : public QTimer {
    Q_OBJECT
public:
    using Block = std::function<void()>;

    // Starts at once. Without an owner a one-shot timer deletes itself after firing; a
    // repeating one runs until invalidate().
    static BlockTimer *scheduledTimer(double seconds, Block block, bool repeats, QObject *owner = nullptr);
    // The same, not started yet (start() it, or drop it).
    static BlockTimer *timer(double seconds, Block block, bool repeats, QObject *owner = nullptr);
    // Runs the timer's block, when it has one.
    static void executeSimpleBlock(BlockTimer *timer);

    const Block &block() const { return m_block; }
    // Stops the timer for good and deletes it later.
    void invalidate();

private:
    BlockTimer(double seconds, Block block, bool repeats, QObject *owner);
    Block m_block;
};
