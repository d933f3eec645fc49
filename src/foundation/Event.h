// An auto-reset event: one waiter is released per Set, and the release resets the event.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace thread {

class CEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    void Set();
    void Reset();
    // True when the event was signalled within the time, which also resets it.
    bool Wait(uint32_t milliseconds = kInfinite);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

}  // namespace thread
