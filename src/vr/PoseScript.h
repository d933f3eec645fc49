// A deterministic headset script: the head's and both hands' poses and the controllers' inputs
// frame by frame, for the simulated runtime. Plain text, one command a line, '#' starts a
// comment:
//
//   size 320 192              each eye's image, pixels (before the first frame line)
//   fov 45 40 42 48           each eye's field of view: left, right, up, down in degrees
//   ipd 0.064                 distance between the eyes, metres
//   frame 10                  the commands below take effect from frame 10 on
//   head 0 1.6 0 0 0 0 1      position x y z, orientation x y z w (right-handed, metres)
//   right pose 0.2 1.2 -0.4 0 0 0 1
//   right trigger 0.8         an input and its value(s); the state holds until changed
//   left thumbstick 0.3 -0.2
//   left lost                 the hand's pose is not tracked
//   left profile /interaction_profiles/oculus/touch_controller
//                             the kind of controller the runtime reports in that hand
//   right joints fist         the bare hand's tracked joints: none, open, fist or point
//                             (an index finger out), the hand's pose placing its palm
//   exit                      the runtime asks the application to end
//
// Inputs: trigger, squeeze (0 … 1); menu, a, b, x, y, thumbstick_click, thumbstick_touch
// (0 or 1); thumbstick (x y, −1 … 1). Frames count up from 0 and never go back.
// This file is built into the runtime library too, so it uses the standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

struct SScriptPose {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct SScriptHand {
    bool isValid = false;
    SScriptPose pose;
    // Keyed by the input's path below the hand's "input/": "trigger/value", "thumbstick", ...
    std::map<std::string, std::array<float, 2>> inputs;
    // The interaction profile the runtime reports for the hand; empty: none yet.
    std::string profile;
    // The bare hand's shape, whose joints hand tracking reports: "open", "fist", "point";
    // empty: hand tracking sees no hand.
    std::string joints;
};

struct SScriptState {
    SScriptPose head;
    SScriptHand hands[2];  // left, right
    bool isExitRequested = false;
};

class CPoseScript {
public:
    static constexpr size_t kMaxTextSize = 4 * 1024 * 1024;
    static constexpr int32_t kMaxImageSize = 8192;
    static constexpr size_t kMaxProfileSize = 256;  // an OpenXR path's longest, with its zero

    CPoseScript();

    // Replaces the script; on an error nothing changes and GetErrorText names the line.
    bool Parse(std::string_view text);
    const std::string& GetErrorText() const { return m_errorText; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // Left, right, up, down, in degrees.
    const std::array<float, 4>& GetFieldOfView() const { return m_fieldOfView; }
    float GetEyeDistance() const { return m_eyeDistance; }
    // The state at a frame: every command of that frame and the frames before it applied.
    SScriptState GetState(uint64_t frame) const;

private:
    enum class ETarget : uint8_t { Head, Left, Right, Exit };
    struct SCommand {
        uint64_t frame = 0;
        ETarget target = ETarget::Head;
        std::string input;  // empty: a pose; "lost": the pose goes; "profile": `text` is one
        std::array<float, 7> values{};
        std::string text;
    };

    std::vector<SCommand> m_commands;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::array<float, 4> m_fieldOfView{};
    float m_eyeDistance = 0.0f;
    std::string m_errorText;
};

}  // namespace vr
