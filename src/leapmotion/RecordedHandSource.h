// A hand source that plays a recorded hand file: each Deliver hands over the newest frame whose
// time has come, once; after the last frame the hands stay where it left them.
#pragma once

#include "leapmotion/HandRecordFile.h"
#include "leapmotion/HandSource.h"

#include <cstddef>
#include <string>

namespace leapmotion {

class CRecordedHandSource : public IHandSource {
public:
    // The path is internal (code page 932, relative to the program folder).
    explicit CRecordedHandSource(std::string path) : m_path(std::move(path)) {}
    // Plays frames already read.
    explicit CRecordedHandSource(CHandRecordFile file);

    bool Open(std::string& error) override;
    void Deliver(double milliseconds, CLeapMotion& motion) override;

private:
    std::string m_path;
    CHandRecordFile m_file;
    bool m_isRead = false;
    // Frames handed over so far.
    size_t m_delivered = 0;
};

}  // namespace leapmotion
