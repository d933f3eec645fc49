// A fixed set of worker threads for the frame's independent work: one loop at a time, its
// iterations handed out one by one to the workers and the calling thread, which returns when
// every iteration is done. Nothing is allocated per loop, so a frame can use it freely.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace thread {

class CWorkerPool {
public:
    // `threadCount` threads take part in a loop, the caller included; 0 takes one per processor.
    explicit CWorkerPool(int threadCount = 0);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    int GetThreadCount() const { return static_cast<int>(m_workers.size()) + 1; }

    // Calls body(i) for every i below count, each exactly once, on any of the threads. Calls
    // from inside a body, or from two threads at once, run their loop on the calling thread.
    template <typename Body>
    void ParallelFor(size_t count, Body& body)
    {
        Run(count, &body,
            [](void* context, size_t index) { (*static_cast<Body*>(context))(index); });
    }

private:
    using LoopFunction = void (*)(void*, size_t);

    void Run(size_t count, void* context, LoopFunction function);
    void WorkerLoop();
    void TakeIterations();

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    std::atomic<bool> m_isLooping{false};  // one loop at a time
    uint64_t m_generation = 0;
    bool m_isStopping = false;
    int m_busyWorkers = 0;
    // The loop being run.
    void* m_context = nullptr;
    LoopFunction m_function = nullptr;
    size_t m_count = 0;
    std::atomic<size_t> m_next{0};
};

}  // namespace thread
