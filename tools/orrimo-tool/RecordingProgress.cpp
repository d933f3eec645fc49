/*
 * Reports a recording's progress as frames done, percent, time taken and an estimate of time left.
 * Report decides from the steady clock whether to print: the first call and the one that reaches
 * the total always print, and any other call only a second or more after the last print. On a
 * terminal each report rewrites one open line, and Finish closes that line. FormatSeconds turns
 * the two durations into clock text.
 */
#include "RecordingProgress.h"

#include <cmath>

namespace {

// Least gap, in seconds, between two reports that are neither the first nor the last.
constexpr double kPlainLineSeconds = 1.0;

}  // namespace

CRecordingProgress::CRecordingProgress(FILE* stream, long totalFrames, bool isTerminal)
    : m_stream(stream),
      m_totalFrames(totalFrames),
      m_isTerminal(isTerminal),
      m_start(Clock::now()),
      m_lastReport(m_start)
{
}

void CRecordingProgress::Report(long framesDone)
{
    const Clock::time_point now = Clock::now();
    const bool isLast = framesDone >= m_totalFrames;
    const double sinceLast = std::chrono::duration<double>(now - m_lastReport).count();
    // The throttle counts from the last printed report, not from the last call, so frequent calls
    // still print about once a second.
    if (m_hasReported && !isLast && sinceLast < kPlainLineSeconds) return;
    m_hasReported = true;
    m_lastReport = now;

    // For example, 10 of 100 frames in 5 s gives 5 / 10 × 90 = 45 s left.
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    // The frames left take as long as the frames done took, each.
    const double remaining = framesDone > 0 ? elapsed / static_cast<double>(framesDone) *
                                                  static_cast<double>(m_totalFrames - framesDone)
                                            : 0.0;
    char elapsedText[16];
    char remainingText[16];
    FormatSeconds(elapsed, elapsedText, sizeof elapsedText);
    FormatSeconds(remaining, remainingText, sizeof remainingText);
    // Truncated toward zero: 2 of 3 frames prints 66%.
    const int percent = static_cast<int>(100.0 * static_cast<double>(framesDone) /
                                         static_cast<double>(m_totalFrames));
    // On a terminal "\r" goes back to the start of the line and "\x1b[K" clears what is left of a
    // longer earlier line, so no newline is written; elsewhere each report is a line of its own.
    std::fprintf(m_stream, "%sframe %ld of %ld (%d%%), %s elapsed, %s remaining%s",
                 m_isTerminal ? "\r" : "", framesDone, m_totalFrames, percent, elapsedText,
                 remainingText, m_isTerminal ? "\x1b[K" : "\n");
    std::fflush(m_stream);
    // Only a terminal line stays open, so Finish writes a newline only after terminal output.
    m_isLineOpen = m_isTerminal;
}

void CRecordingProgress::Finish()
{
    if (!m_isLineOpen) return;
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
    m_isLineOpen = false;
}

void CRecordingProgress::FormatSeconds(double seconds, char* text, size_t size)
{
    // Rounded to whole seconds and negative values are taken as 0: 59.6 gives "1:00", and 3725.4
    // gives "1:02:05".
    const long total = std::lround(std::max(0.0, seconds));
    if (total >= 3600) {
        std::snprintf(text, size, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, size, "%ld:%02ld", total / 60, total % 60);
    }
}
