// Per-material values the 3D shaders read. Draws that are not materials (lines, markers) fill
// what they need and leave the rest at these defaults.
#pragma once

#include <cstdint>
#include <vector>

class CDrawParam {
public:
    virtual ~CDrawParam() = default;

    float diffuse[4] = {0, 0, 0, 0};
    float specular[3] = {0, 0, 0};
    float unused0 = 0;
    float specularPower = 0;
    float ambient[4] = {0, 0, 0, 0};
    float outlineColour[4] = {0, 0, 0, 0};
    float outlineWidth = 0;
    float textureTint[4] = {1, 1, 1, 1};
    float sphereTint[4] = {1, 1, 1, 1};
    uint8_t materialFlag20 = 0;
    float surfaceFactors[2] = {0, 0};
    uint32_t unused1 = 0;
    std::vector<float> extraFloats;  // only the first eight are used
    float waterColour[4] = {0, 0, 0, 0};
    float mirrorColour[4] = {0, 0, 0, 0};
    float normalRate = 0;
};
