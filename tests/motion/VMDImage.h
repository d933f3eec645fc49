// Builds small VMD motion images for tests, so the keys that matter stay beside the
// assertions. Names are code page 932 bytes (ASCII names need no conversion).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct SVMDImageBoneKey {
    std::string name;
    uint32_t frame = 0;
    float position[3] = {};
    float rotation[4] = {0, 0, 0, 1};
    uint8_t interpolation[64] = {};  // all zero: x1 = y1 = x2 = y2 = 0, a straight line
};

struct SVMDImageMorphKey {
    std::string name;
    uint32_t frame = 0;
    float weight = 0.0f;
};

struct SVMDImageCameraKey {
    uint32_t frame = 0;
    float distance = 0.0f;
    float position[3] = {};
    float rotation[3] = {};
    uint8_t interpolation[24] = {};
    uint32_t viewAngle = 30;
    uint8_t perspective = 0;
};

struct SVMDImageIKKey {
    uint32_t frame = 0;
    std::vector<std::pair<std::string, bool>> states;
};

struct SVMDImage {
    std::vector<SVMDImageBoneKey> bones;
    std::vector<SVMDImageMorphKey> morphs;
    std::vector<SVMDImageCameraKey> cameras;
    std::vector<SVMDImageIKKey> ikKeys;

    std::vector<uint8_t> Build() const;
    std::string BuildString() const;
};

// The interpolation block that gives channel c (0 X, 1 Y, 2 Z, 3 rotation) the control points
// (x1, y1), (x2, y2) in bytes 0-127, as MMD lays it out.
void SetBoneCurve(uint8_t (&block)[64], int channel, uint8_t x1, uint8_t y1, uint8_t x2,
                  uint8_t y2);

}  // namespace test
