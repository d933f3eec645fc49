/*
 * Both clocks read the steady clock in milliseconds. TimeGetTime truncates the reading to 32 bits,
 * while GetLatchedTime keeps a process-wide maximum under a lock.
 */
#include "foundation/Clock.h"

#include "foundation/CriticalSection.h"

#include <chrono>

namespace thread {
namespace {

uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so readings only compare with one another.
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

uint32_t TimeGetTime() { return static_cast<uint32_t>(SteadyMilliseconds()); }

uint64_t GetLatchedTime()
{
    // Function-local statics are initialised once, and the section serialises every update of
    // largest.
    static CCriticalSection section;
    static uint64_t largest = 0;
    CCriticalSection::CLock lock(section);
    uint64_t now = SteadyMilliseconds();
    if (now > largest) largest = now;
    return largest;
}

}  // namespace thread
