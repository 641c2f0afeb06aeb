#pragma once

namespace platform {

// The system's font configuration (fontconfig's rules and font caches), which the toolkit
// reads at the first text it lays out or the first font list it is asked for: several
// milliseconds of parsing, two thirds of the toolkit's whole reading of the font list.
//
// `loadInBackground` has it read by a thread of its own, while the main thread has no text to
// lay out (at start, from the window's first frame on); the toolkit then finds it made.
// Nothing ever blocks on that thread: a toolkit that needs the configuration before the
// thread is done reads its own, as it would have without this, and the later of the two is
// dropped.
class SystemFontConfig {
public:
    // Starts the read once per process; later calls do nothing.
    static void loadInBackground();
    // Whether the background read has ended (false before it was started).
    static bool loaded();
};

} // namespace platform
