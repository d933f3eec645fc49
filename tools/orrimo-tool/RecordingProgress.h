// Progress of a recording on standard error: frames done of how many, time taken and time left.
// On a terminal one line is rewritten in place; into a file or pipe a plain line is written at
// most once a second, and always for the first and the last frame.
#pragma once

#include <chrono>
#include <cstdio>

class CRecordingProgress {
public:
    CRecordingProgress(FILE* stream, long totalFrames, bool isTerminal);

    // After each recorded frame; `framesDone` counts from 1.
    void Report(long framesDone);
    // Ends the rewritten line so that later output starts on a line of its own.
    void Finish();

    // "m:ss", or "h:mm:ss" from an hour on.
    static void FormatSeconds(double seconds, char* text, size_t size);

private:
    using Clock = std::chrono::steady_clock;

    FILE* m_stream;
    long m_totalFrames;
    bool m_isTerminal;
    Clock::time_point m_start;
    Clock::time_point m_lastReport;
    bool m_hasReported = false;
    bool m_isLineOpen = false;
};
