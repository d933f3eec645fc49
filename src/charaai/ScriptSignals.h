// The script thread's wake-ups, kept apart: quit, a sentence recognised, and a main-thread
// system call performed. Each is auto-reset: a wait that returns it clears it, and a signal
// stays set until a wait that listens for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace charaai {

enum class EScriptSignal : uint32_t {
    None = 0,  // the wait timed out
    Quit = 1,
    Sentence = 2,
    CallPerformed = 4,
};

class CScriptSignals {
public:
    void Set(EScriptSignal signal);
    // Clears every signal.
    void Reset();
    // Waits at most `milliseconds` for one of the signals in `mask` (bits of EScriptSignal);
    // Quit wins over CallPerformed, which wins over Sentence. Signals outside the mask stay set.
    EScriptSignal Wait(uint32_t mask, uint32_t milliseconds);

private:
    EScriptSignal Take(uint32_t mask);

    std::mutex m_mutex;
    std::condition_variable m_condition;
    uint32_t m_signalled = 0;
};

}  // namespace charaai
