#pragma once

#include <functional>

namespace platform {

// Runs `work` on the main thread: at once when already there, else queued to it.
void runOnMainThread(std::function<void()> work);
// Queues `work` to the main thread's event loop even when called from it.
void runOnMainThreadLater(std::function<void()> work);
bool isMainThread();

} // namespace platform
