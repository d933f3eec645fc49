/*
 * Implements an auto-reset event: Set wakes one waiter, a successful Wait consumes the signal, and
 * Reset clears it without waking anyone.
 */
#include "foundation/Event.h"

#include <chrono>

namespace thread {

void CEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    // Only one waiter is woken, and its successful Wait clears the flag again.
    m_condition.notify_one();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool CEvent::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate returns at once when already signalled and guards against spurious wake-ups.
    auto isSignalled = [this] { return m_signalled; };
    if (milliseconds == kInfinite) {
        m_condition.wait(lock, isSignalled);
    } else if (!m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled)) {
        return false;
    }
    m_signalled = false;
    return true;
}

}  // namespace thread
