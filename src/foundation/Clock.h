// Millisecond clocks of the program.
#pragma once

#include <cstdint>

namespace thread {

// Milliseconds of a monotonic clock, like timeGetTime (wraps after 49 days).
uint32_t TimeGetTime();

// Milliseconds that never go below the largest reading handed out before, on any thread.
// 64 bits, so the latch does not stick when the 32-bit count wraps.
uint64_t GetLatchedTime();

}  // namespace thread
