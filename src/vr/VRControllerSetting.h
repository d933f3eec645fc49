// The controllers' display choices kept between runs ("Setting\VRControllerSetting.vrc"):
// a little-endian binary image of zero-terminated code page 932 strings and 32-bit numbers.
//
//   "VRC\0", version (int32: 1 written, 0 and 1 read), entry count (int32, 1 … 2^31 − 1),
//   per entry: render-model name, display mode (int32), user model path ("" for none),
//   version 1 only: the mask controller's render-model name ("" for none), mask size (float32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct SVRControllerEntry {
    std::string renderModelName;
    int32_t displayMode = 1;
    std::string userModelPath;

    bool operator==(const SVRControllerEntry&) const = default;
};

struct SVRControllerSetting {
    static constexpr int32_t kVersion = 1;

    int32_t version = kVersion;
    std::vector<SVRControllerEntry> entries;
    std::string maskControllerName;  // read from version 1 only
    float maskSize = 1.0f;           // read from version 1 only

    // Replaces this setting with a file image. On an error nothing changes and `errorText`
    // says what is wrong.
    bool Parse(const uint8_t* data, size_t size, std::string& errorText);
    // The image of this setting, always in the current version.
    std::vector<uint8_t> Serialize() const;
};

}  // namespace vr
