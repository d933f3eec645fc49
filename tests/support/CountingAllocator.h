// Counts the program's heap allocations through operator new, for checks that a stretch of work
// allocates nothing. Linked into a binary, it replaces the global operator new and delete (on
// top of malloc, so sanitizers still see every block). Allocations of C libraries (the GL
// driver, the sound library) do not pass through it.
#pragma once

#include <cstdint>

namespace test {

uint64_t GetAllocationCount();
// While on, each counted allocation also writes its call stack to standard error, to find where
// an unwanted allocation comes from.
void SetAllocationTrace(bool on);

}  // namespace test
