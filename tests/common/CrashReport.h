#pragma once

namespace testsupport {

// On a crash (a bad access, an abort, a bus or arithmetic fault), writes the running test's
// name and the stack to standard error before the process dies as it would have: a crash
// seen only on another machine then says where it happened. Does nothing in a build with
// AddressSanitizer, whose own report is fuller. Call once, after InitGoogleTest.
void reportCrashes();

} // namespace testsupport
