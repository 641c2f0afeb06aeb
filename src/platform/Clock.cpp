/*
 * Keeps one process-wide clock pointer, which is not owned: an installed clock must outlive its
 * use.
 */
#include "platform/Clock.h"

namespace platform {

namespace {
const Clock systemClock;
const Clock *installed = nullptr;
} // namespace

const Clock &Clock::current()
{
    return installed ? *installed : systemClock;
}

void Clock::setCurrent(const Clock *clock)
{
    installed = clock;
}

} // namespace platform
