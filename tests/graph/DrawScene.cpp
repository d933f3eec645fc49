/*
 * Builds and draws the small scene used by the graph tests. Create loads the flat vertex and
 * fragment shader bytes from the test data. It then creates shader, layout, vertex and index
 * buffers, texture and target in that order, stopping at the first failure. DrawAndRead clears and
 * binds all of them, draws the stored index count and reads the target into a new surface. The
 * free helpers supply a quad over the whole target, its two triangles and a four-colour checker
 * image.
 */
#include "DrawScene.h"

#include "GLFixture.h"

#include <algorithm>

namespace test {

CDrawScene::CDrawScene(graph::CGraph& graph)
    : shader(&graph),
      layout(&graph),
      vertices(&graph),
      indices(&graph),
      texture(&graph),
      target(&graph),
      m_graph(graph)
{
}

bool CDrawScene::Create(const std::vector<SFlatVertex>& vertexData,
                        const std::vector<uint32_t>& indexData, CSurface* image, int targetType,
                        int samples)
{
    std::vector<uint8_t> vertex = CGLFixture::ReadShader("Flat.vert");
    std::vector<uint8_t> pixel = CGLFixture::ReadShader("Flat.frag");
    // DrawAndRead draws exactly this many indices; the index buffer below receives 4 bytes per
    // index.
    m_indexCount = static_cast<uint32_t>(indexData.size());
    return shader.Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                         static_cast<uint32_t>(pixel.size()), 32, 0, 16) &&
           layout.Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size())) &&
           vertices.Create(sizeof(SFlatVertex), false, vertexData.data(),
                           static_cast<uint32_t>(vertexData.size() * sizeof(SFlatVertex))) &&
           indices.Create(indexData.data(), static_cast<uint32_t>(indexData.size() * 4)) &&
           texture.CreateFromImage(image, false, false, false) &&
           target.Create(CGLFixture::kWidth, CGLFixture::kHeight, targetType, samples, false);
}

bool CDrawScene::DrawAndRead(std::array<float, 4> colour, CSurfacePtr& image,
                             std::array<float, 4> tint)
{
    // The first four constants are zero and the colour fills the next four, the same eight-float
    // layout the tests pass by hand.
    const float vertexConstants[8] = {0, 0, 0, 0, colour[0], colour[1], colour[2], colour[3]};
    if (!target.Begin()) return false;
    target.Clear(0, 0, 0, 0);
    target.ClearDepth();
    bool drawn = shader.Bind() && shader.UpdateVertexConstants(0, vertexConstants) &&
                 shader.UpdatePixelConstants(tint.data()) && layout.Bind() && vertices.Bind() &&
                 indices.Bind() && texture.Bind(0, true) && indices.DrawIndexed(m_indexCount, 0);
    // End and Resolve run even after a failed bind or draw, so the target is never left begun;
    // `drawn` still carries the failure into the result.
    target.End();
    target.Resolve();
    image.reset(new CSurface);
    // The surface takes the target's own size and the bits per pixel of its type, so ReadBack's
    // size check passes.
    image->Create(target.GetWidth(), target.GetHeight(),
                  graph::CRenderTarget::GetBitsPerPixel(target.GetType()));
    return drawn && target.ReadBack(*image);
}

std::vector<SFlatVertex> FullQuad()
{
    return {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
}

std::vector<uint32_t> QuadIndices()
{
    // Two triangles, corners 0 1 2 and 2 1 3, cover the quad.
    return {0, 1, 2, 2, 1, 3};
}

CSurface* MakeCheckerImage()
{
    CSurface* image = new CSurface;
    image->CreateOpaque(16, 16);
    const uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // (y / 8) * 2 + x / 8 picks the quadrant: pixel (12, 3) gives 0 × 2 + 1 = 1, green.
            const uint8_t* colour = colours[(y / 8) * 2 + x / 8];
            std::copy(colour, colour + 4, image->GetPixelAddress(x, y));
        }
    }
    // The caller owns the returned surface, typically through CSurfacePtr.
    return image;
}

}  // namespace test
