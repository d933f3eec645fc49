#include "leapmotion/RecordedHandSource.h"

#include "leapmotion/LeapMotion.h"

namespace leapmotion {

CRecordedHandSource::CRecordedHandSource(CHandRecordFile file)
    : m_file(std::move(file)), m_isRead(true)
{
}

bool CRecordedHandSource::Open(std::string& error)
{
    m_delivered = 0;
    if (m_isRead) return true;
    if (!m_file.Load(m_path)) {
        error = "the recorded hands " + m_path + " cannot be read: " + m_file.GetErrorText();
        return false;
    }
    m_isRead = true;
    return true;
}

void CRecordedHandSource::Deliver(double milliseconds, CLeapMotion& motion)
{
    const std::vector<STrackedFrame>& frames = m_file.GetFrames();
    size_t due = m_delivered;
    while (due < frames.size() && frames[due].timeMilliseconds <= milliseconds) ++due;
    if (due == m_delivered) return;
    m_delivered = due;
    // Only the newest of the frames that came due is seen, as a tracker gives its latest.
    motion.OnFrame(frames[due - 1]);
}

}  // namespace leapmotion
