// A thread that runs one function; Join waits for it. The destructor joins a running thread.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace thread {

class CThread {
public:
    CThread() = default;
    virtual ~CThread() { Join(); }
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // False when a thread is already started and not joined.
    bool Start(std::function<void()> function);
    void Join();
    bool IsStarted() const { return m_thread.joinable(); }
    bool IsFinished() const { return m_finished; }

private:
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

}  // namespace thread
