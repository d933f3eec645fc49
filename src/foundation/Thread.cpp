/*
 * Start launches a std::thread that runs the function and then sets m_finished, which IsFinished
 * reads; Join skips joining when called from that thread itself.
 */
#include "foundation/Thread.h"

namespace thread {

bool CThread::Start(std::function<void()> function)
{
    if (m_thread.joinable()) return false;
    m_finished = false;
    m_thread = std::thread([this, function = std::move(function)] {
        function();
        m_finished = true;
    });
    return true;
}

void CThread::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace thread
