// One loaded permutation of the 3D shader with the constant-buffer layouts its bytecode reads:
// vertex slot 0 (512 bytes, view and object), vertex slot 1 (49,152 bytes, skinning palette,
// only with skinning), pixel slot 0 (256 bytes, material and lighting).
//
// Matrices are 16 floats, row-major, for row vectors (p · M); they are stored transposed.
#pragma once

#include "graph/Shader.h"

#include <cstdint>
#include <memory>

class CDrawParam;
class CRenderParam;

namespace graph {

class C3DShader {
public:
    static constexpr uint32_t kViewConstantSize = 512;
    static constexpr uint32_t kBoneConstantSize = 49152;
    static constexpr uint32_t kMaterialConstantSize = 256;

    C3DShader(CGraph* graph, bool skinning);
    virtual ~C3DShader() = default;

    bool Create(const std::vector<uint8_t>& vertex, const std::vector<uint8_t>& pixel);
    CShader& GetShader() { return *m_shader; }

    bool SetViewConstants(const CRenderParam& render, const CDrawParam& draw, const float* world,
                          const float* view, const float* projection, const float* shadow,
                          float farDistance);
    bool SetMaterialConstants(const CRenderParam& render, const CDrawParam& draw);
    // The 1,024 bones × 3 rows of 4 floats.
    bool SetBones(const void* boneBlock);

    // The two blocks as they are written, for checks of the layout.
    static void BuildViewConstants(const CRenderParam& render, const CDrawParam& draw,
                                   const float* world, const float* view, const float* projection,
                                   const float* shadow, float farDistance, float (&block)[128]);
    static void BuildMaterialConstants(const CRenderParam& render, const CDrawParam& draw,
                                       float (&block)[64]);

private:
    std::unique_ptr<CShader> m_shader;
    bool m_skinning;
};

}  // namespace graph
