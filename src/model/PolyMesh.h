// The triangles of one material: their indices into the model's vertices, three per triangle in
// file order, and where they start in the model's shared index buffer.
#pragma once

#include <cstdint>
#include <vector>

class CPolyMesh {
public:
    CPolyMesh() = default;
    virtual ~CPolyMesh() = default;

    int32_t materialIndex = 0;
    std::vector<int32_t> indices;
    uint32_t firstIndex = 0;
};
