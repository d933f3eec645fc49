// A recursive lock: the thread that holds it may enter again.
#pragma once

#include <mutex>

namespace thread {

class CCriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

    // Scoped entry.
    class CLock {
    public:
        explicit CLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
        ~CLock() { m_section.Leave(); }
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        CCriticalSection& m_section;
    };

private:
    std::recursive_mutex m_mutex;
};

}  // namespace thread
