#pragma once

#include <functional>

namespace platform {

// Work that must run before the application object goes away, such as stopping a
// background thread that still holds sockets. The application runs the hooks when its
// event loop ends (aboutToQuit); a program without an event loop, such as a test
// runner, calls runShutdownHooks() itself. Hooks run once, newest first.
void addShutdownHook(std::function<void()> hook);
void runShutdownHooks();

} // namespace platform
