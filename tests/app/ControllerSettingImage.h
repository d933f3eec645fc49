// The controllers' settings file as the tests write and expect it, put together byte by byte:
// "VRC", version 1, the entry count, each entry's render-model name, mode and user model path,
// then the mask controller's name and the mask size.
#pragma once

#include "ByteImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

inline constexpr const char* kControllerSettings = "Setting\\VRControllerSetting.vrc";

struct SControllerEntry {
    std::string name;
    int32_t mode = 1;
    std::string path;
};

inline CByteImage ControllerSettingImage(const std::vector<SControllerEntry>& entries,
                                         const std::string& mask, float maskSize)
{
    CByteImage image;
    image.Text("VRC").Int(1).Int(static_cast<int32_t>(entries.size()));
    for (const SControllerEntry& entry : entries)
        image.Text(entry.name).Int(entry.mode).Text(entry.path);
    image.Text(mask).Float(maskSize);
    return image;
}

}  // namespace test
