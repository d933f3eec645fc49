/*
 * Signals are bits under one mutex; Set wakes every waiter, and Wait takes and clears one bit.
 */
#include "charaai/ScriptSignals.h"

#include <chrono>

namespace charaai {

void CScriptSignals::Set(EScriptSignal signal)
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled |= static_cast<uint32_t>(signal);
    }
    // Waiters are notified after the lock is released, so a woken waiter does not block on it at
    // once.
    m_condition.notify_all();
}

void CScriptSignals::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = 0;
}

EScriptSignal CScriptSignals::Take(uint32_t mask)
{
    // The order of this list gives Quit priority over CallPerformed, and CallPerformed over
    // Sentence.
    for (EScriptSignal signal :
         {EScriptSignal::Quit, EScriptSignal::CallPerformed, EScriptSignal::Sentence}) {
        const auto bit = static_cast<uint32_t>(signal);
        if ((mask & bit) != 0 && (m_signalled & bit) != 0) {
            // Only the bit returned is cleared; a second pending signal is taken by the next wait.
            m_signalled &= ~bit;
            return signal;
        }
    }
    return EScriptSignal::None;
}

EScriptSignal CScriptSignals::Wait(uint32_t mask, uint32_t milliseconds)
{
    std::unique_lock lock(m_mutex);
    EScriptSignal taken = EScriptSignal::None;
    // The predicate runs under the lock before the first wait, so a signal already set returns at
    // once; a timeout leaves taken as None.
    m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        taken = Take(mask);
        return taken != EScriptSignal::None;
    });
    return taken;
}

}  // namespace charaai
