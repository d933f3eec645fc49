// A controller settings file from arbitrary bytes: a refused file leaves the setting read before
// it in place and says why; an accepted one writes out an image that reads back the same.
#include "vr/VRControllerSetting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vr::SVRControllerSetting setting;
    setting.entries.push_back({"before", 2, "UserFile\\Accessory\\a.pmx"});
    const vr::SVRControllerSetting before = setting;
    std::string errorText;
    if (!setting.Parse(data, size, errorText)) {
        if (errorText.empty() || setting.entries != before.entries ||
            setting.version != before.version) {
            abort();
        }
        return 0;
    }
    if (setting.entries.empty() || setting.version < 0 || setting.version > 1) abort();
    const std::vector<uint8_t> image = setting.Serialize();
    vr::SVRControllerSetting again;
    if (!again.Parse(image.data(), image.size(), errorText)) abort();
    if (again.entries != setting.entries || again.maskControllerName != setting.maskControllerName)
        abort();
    // Compared as bits: a NaN size must come back as the same NaN.
    if (std::memcmp(&again.maskSize, &setting.maskSize, sizeof(float)) != 0) abort();
    return 0;
}
