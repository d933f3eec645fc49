// One corner of a plain mesh without bones: position, normal and texture coordinate.
#pragma once

struct SPlainVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float textureCoordinate[2] = {0.0f, 0.0f};
};
