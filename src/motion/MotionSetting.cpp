/*
 * Reads a motion's setting file into the sound offset, resetting it first so that an absent file
 * leaves zero.
 */
#include "motion/MotionSetting.h"

#include "foundation/FileSystem.h"
#include "foundation/SettingText.h"

#include <limits>

void CMotionSetting::Load(std::string_view path)
{
    Clear();
    if (!filesystem::FileExists(path)) return;
    CSettingText settings;
    if (!settings.Load(path)) return;
    constexpr float kLargest = std::numeric_limits<float>::max();
    for (const SettingEntry& entry : settings.GetEntries()) {
        // The key's value is bounded only by the largest float in either direction.
        setting::TakeFloat(entry, "SoundOffsetTime", -kLargest, kLargest, m_soundOffsetTime);
    }
}
