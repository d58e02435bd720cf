#pragma once
// Calendar time, the millisecond process clock and sleep. Headless: all virtual, starting at
// the configured epoch; every scan-out advances by one 60 Hz tick, and each poll of input
// without a present advances a little, jumping to the next scripted input when one waits.

#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t calendar_seconds();
// Milliseconds since the program started (wraps after 49 days, as the original clock did).
uint32_t ticks_ms();
void sleep_ms(uint32_t ms);

}  // namespace platform
