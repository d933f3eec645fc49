// Sample conversions shared by the decoders: interleaved signed 16-bit little-endian PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// One mono sample per stereo frame, (left + right) / 2 with integer division (rounding toward
// zero). `frames` frames of 4 bytes are read from `stereo`.
std::vector<uint8_t> AverageStereoToMono(const uint8_t* stereo, size_t frames);

}  // namespace sound
