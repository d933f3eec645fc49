/*
 * Runs one indexed loop at a time across the worker threads and the calling thread. Run publishes
 * the loop's body, count and a new generation under the mutex, wakes the workers, then takes
 * iterations itself. Every thread claims indices from the shared atomic counter until one passes
 * the count. Each worker decrements the busy count once its claims run out. Run waits for that
 * count to reach zero before clearing the loop and freeing the pool for the next one.
 */
#include "foundation/WorkerPool.h"

#include <algorithm>

namespace thread {

CWorkerPool::CWorkerPool(int threadCount)
{
    if (threadCount <= 0)
        threadCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Starts at 1 because the calling thread is the last participant; a count of 1 makes no
    // workers, so every loop runs inline.
    for (int i = 1; i < threadCount; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

CWorkerPool::~CWorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_started.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void CWorkerPool::Run(size_t count, void* context, LoopFunction function)
{
    // A loop started while another runs (a body that loops again, another thread) is run here
    // alone rather than waiting for workers that may be the ones waiting on it.
    bool isFree = false;
    if (m_workers.empty() || count < 2 || !m_isLooping.compare_exchange_strong(isFree, true)) {
        for (size_t i = 0; i < count; ++i) function(context, i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_context = context;
        m_function = function;
        m_count = count;
        m_next.store(0, std::memory_order_relaxed);
        // Set before the generation changes, so no worker can finish and report before Run knows
        // how many to wait for.
        m_busyWorkers = static_cast<int>(m_workers.size());
        ++m_generation;
    }
    m_started.notify_all();
    TakeIterations();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_busyWorkers == 0; });
    m_function = nullptr;
    m_isLooping.store(false);
}

void CWorkerPool::TakeIterations()
{
    for (size_t i = m_next.fetch_add(1, std::memory_order_relaxed); i < m_count;
         i = m_next.fetch_add(1, std::memory_order_relaxed)) {
        m_function(m_context, i);
    }
}

void CWorkerPool::WorkerLoop()
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_started.wait(lock, [&] { return m_isStopping || m_generation != seen; });
            if (m_isStopping) return;
            seen = m_generation;
        }
        TakeIterations();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_busyWorkers;
        }
        m_finished.notify_one();
    }
}

}  // namespace thread
