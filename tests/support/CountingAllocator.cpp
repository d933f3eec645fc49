/*
 * Replaces every form of the global operator new and delete. Each allocation made through them
 * bumps one process-wide counter before reaching malloc or aligned_alloc, and every form of delete
 * hands the block back to free. The counter uses relaxed atomics, so allocations from several
 * threads are all counted. While tracing is on, each counted allocation also writes its call stack
 * to standard error.
 */
#include "CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_isTracing{false};
// A per-thread re-entry guard: an allocation made while a trace is being written is counted but
// not traced again.
thread_local bool t_isInTrace = false;

void Count()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_isTracing.load(std::memory_order_relaxed) && !t_isInTrace) {
        t_isInTrace = true;
        void* frames[24];
        const int count = backtrace(frames, 24);
        backtrace_symbols_fd(frames, count, 2);
        static const char kRule[] = "----\n";
        (void)!write(2, kRule, sizeof(kRule) - 1);
        t_isInTrace = false;
    }
}

void* Allocate(std::size_t size)
{
    Count();
    // malloc(0) may return null, so a zero-size request asks for one byte, and null then means
    // only a real failure.
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    Count();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 10 bytes at alignment 16
    // round to 16, and 0 asks for one alignment unit.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* block = std::aligned_alloc(align, rounded != 0 ? rounded : align)) return block;
    throw std::bad_alloc();
}

}  // namespace

namespace test {

uint64_t GetAllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

void SetAllocationTrace(bool on)
{
    g_isTracing.store(on);
}

}  // namespace test

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
// The nothrow forms reuse the throwing path and turn its bad_alloc into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
// Every block came from malloc or aligned_alloc, so all delete forms pass it to free and ignore
// size and alignment.
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
