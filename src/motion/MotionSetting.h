// The per-motion setting file beside a motion ("<motion>.setting.txt"): the offset of the
// music against the motion.
#pragma once

#include <string_view>

class CMotionSetting {
public:
    CMotionSetting() = default;
    virtual ~CMotionSetting() = default;

    // Reads the file when it exists; a missing, unreadable or malformed file keeps the
    // defaults. Never fails.
    void Load(std::string_view path);
    void Clear() { m_soundOffsetTime = 0.0f; }

    float GetSoundOffsetTime() const { return m_soundOffsetTime; }  // seconds

private:
    float m_soundOffsetTime = 0.0f;
};
