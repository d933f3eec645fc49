// The recorded hand file: frames of tracked hands as the tracker delivered them, for tests and
// demonstrations. Little-endian: "LHR\0", version (uint32), frame count (uint32), then per frame
// its time in milliseconds (uint32, never decreasing), its hand count (uint8, at most 2) and the
// hands: left flag (uint8 0 or 1), five palm vectors (15 floats, millimetres and unit
// directions), and five fingers of type (int32), id (int32), valid flag (uint8 0 or 1) and four
// bones of previous joint, next joint and three basis rows (15 floats). Every float is finite.
#pragma once

#include "leapmotion/TrackedFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leapmotion {

class CHandRecordFile {
public:
    static constexpr const char* kMagic = "LHR";
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kMaximumHands = 2;

    // All or nothing: on false the frames read before stay and GetErrorText says why.
    bool Parse(const uint8_t* data, size_t size);
    bool Load(std::string_view path);
    std::vector<uint8_t> Serialize() const;

    const std::vector<STrackedFrame>& GetFrames() const { return m_frames; }
    void SetFrames(std::vector<STrackedFrame> frames) { m_frames = std::move(frames); }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    std::vector<STrackedFrame> m_frames;
    std::string m_errorText;
};

}  // namespace leapmotion
