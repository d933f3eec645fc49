// A small textured scene on the shared device: the flat test shader, a position + texture
// coordinate layout, vertex and index buffers, a texture, and a render target to draw into.
#pragma once

#include "graph/IndexBuffer.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/Surface.h"
#include "graph/Texture.h"
#include "graph/VertexBuffer.h"

#include <array>
#include <memory>
#include <vector>

namespace test {

struct SFlatVertex {
    float x, y, z;
    float u, v;
};

class CDrawScene {
public:
    explicit CDrawScene(graph::CGraph& graph);

    bool Create(const std::vector<SFlatVertex>& vertices, const std::vector<uint32_t>& indices,
                CSurface* image, int targetType = 3, int samples = 1);
    // Clears the target to black, draws every index with the given colour and tint, reads the
    // target back into `image` (created here).
    bool DrawAndRead(std::array<float, 4> colour, CSurfacePtr& image,
                     std::array<float, 4> tint = {1, 1, 1, 1});

    graph::CShader shader;
    graph::CInputLayout layout;
    graph::CVertexBuffer vertices;
    graph::CIndexBuffer indices;
    graph::CTexture texture;
    graph::CRenderTarget target;

private:
    graph::CGraph& m_graph;
    uint32_t m_indexCount = 0;
};

// A quad over the whole target, corners at texture coordinates 0 and 1.
std::vector<SFlatVertex> FullQuad();
std::vector<uint32_t> QuadIndices();
// A 16 × 16 image of four flat quadrants: red, green / blue, white (top row first).
CSurface* MakeCheckerImage();

}  // namespace test
