#pragma once

#include <QtGlobal>

namespace platform {

// The CPU time the calling thread has used, in nanoseconds: how much work a thread did in a
// stretch, whatever else the machine ran meanwhile.
qint64 threadCpuNs();

} // namespace platform
