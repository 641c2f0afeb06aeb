#pragma once

// Waits, under a generous cap, for the application's windows to be at rest: no animation
// runs, no work waits for the main thread's idle turns or for a graph's turn to draw, and
// two passes of the event loop in a row delivered no paint. Whatever a test then takes from
// the screen is the windows' last picture, however slowly a busy machine got there; false
// when they were still changing at the cap.
namespace WindowsAtRest {

bool wait(int timeoutMs = 10000);

} // namespace WindowsAtRest
