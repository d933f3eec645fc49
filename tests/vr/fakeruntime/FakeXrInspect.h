// What the test runtime saw of the application's frames, read by the tests through the
// runtime library's exported functions.
#pragma once

#include <cstdint>

struct SFakeXrView {
    uint32_t texture = 0;  // the GL texture of the swapchain image submitted
    int32_t width = 0;
    int32_t height = 0;
    float fovAngles[4] = {};  // left, right, up, down (radians, as submitted)
    float position[3] = {};
    float orientation[4] = {};
};

struct SFakeXrFrames {
    uint64_t waited = 0;     // xrWaitFrame calls of the session
    uint64_t ended = 0;      // xrEndFrame calls
    uint64_t projected = 0;  // frames ended with a two-view projection layer
    SFakeXrView views[2];    // of the last projection layer
};

extern "C" {
// The frames of the current (or last) session; false before any session.
typedef bool (*PFN_orrimoFakeXrGetFrames)(SFakeXrFrames* frames);
}

#define ORRIMO_FAKE_XR_GET_FRAMES "orrimoFakeXrGetFrames"
