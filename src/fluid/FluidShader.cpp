/*
 * Loads the liquid's composition shaders from an archive, fills their 44-float pixel constant
 * block for a view, and draws a screen quad that blends the liquid over the bound target. Create
 * must succeed before Composite does anything. SetColour and SetParameters only change members
 * that MakeConstants reads on every call. Composite changes blend and depth state for one draw,
 * binds the environment map, the irradiance map and the fluid depth to slots 0 to 2, and then
 * resets them.
 */
#include "fluid/FluidShader.h"

#include "graph/FilterVB.h"
#include "graph/Graph.h"
#include "graph/InputLayout.h"
#include "graph/RenderParam.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/Texture.h"

#include <algorithm>
#include <vector>

namespace fluid {

CFluidShader::CFluidShader() = default;
CFluidShader::~CFluidShader() = default;

// Every object is built in a local and moved into its member only when all three succeed, so a
// failure leaves the members as they were.
bool CFluidShader::Create(graph::CGraph& graph)
{
    m_errorText.clear();
    CShaderArchive archive;
    std::vector<uint8_t> vertex, pixel;
    if (!archive.Open(kArchivePath) || !archive.Read(0, vertex) || !archive.Read(1, pixel)) {
        m_errorText = std::string(kArchivePath) + " cannot be read";
        return false;
    }
    auto shader = std::make_unique<graph::CShader>(&graph);
    auto layout = std::make_unique<graph::CInputLayout>(&graph);
    auto quad = std::make_unique<CFilterVB>();
    // The vertex bytes serve both the shader and the input layout; the last size, 44 × 4 = 176
    // bytes, matches the block MakeConstants fills.
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), 0, 0,
                        kConstantFloats * sizeof(float)) ||
        !layout->Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size())) ||
        !quad->Create(graph)) {
        m_errorText = "the fluid composition shader cannot be created";
        return false;
    }
    m_shader = std::move(shader);
    m_layout = std::move(layout);
    m_quad = std::move(quad);
    return true;
}

void CFluidShader::SetColour(const float* rgb)
{
    // Exactly three floats are read; alpha is always set to 1.
    m_colour = {rgb[0], rgb[1], rgb[2], 1.0f};
}

void CFluidShader::SetParameters(const float* parameters)
{
    // Exactly three floats are copied, so the caller must pass at least three.
    std::copy(parameters, parameters + 3, m_parameters.begin());
}

std::array<float, CFluidShader::kConstantFloats> CFluidShader::MakeConstants(
    const geometry::SMatrix4& projection, int depthWidth, int depthHeight,
    const geometry::SVector3& lightDirection, const geometry::SVector3& eye,
    const CRenderParam& render) const
{
    // Layout: floats 0–15 hold the inverse projection, 16–35 the listed values, and 36–43 the
    // tone-mapping values.
    std::array<float, kConstantFloats> c{};
    const geometry::SMatrix4 inverse = geometry::Inverse(projection);
    for (int column = 0; column < 4; ++column) {
        // Stored transposed, column by column, so c[1] = inverse.m[1][0].
        for (int row = 0; row < 4; ++row) c[column * 4 + row] = inverse.m[row][column];
    }
    const geometry::SVector3 light = geometry::Normalize(lightDirection);
    // The reciprocals of the projection's diagonal and of the depth size are precomputed here. A
    // size of 0 is clamped to 1 to avoid a division by zero; a width of 1280 gives 1/1280.
    const float rest[] = {m_colour[0],
                          m_colour[1],
                          m_colour[2],
                          m_colour[3],
                          kFurthestLiquid,
                          m_parameters[0],
                          1.0f / projection.m[0][0],
                          1.0f / projection.m[1][1],
                          1.0f / static_cast<float>(std::max(depthWidth, 1)),
                          1.0f / static_cast<float>(std::max(depthHeight, 1)),
                          m_parameters[1],
                          m_parameters[2],
                          light.x,
                          light.y,
                          light.z,
                          m_flag != 0 ? 1.0f : 0.0f,
                          eye.x,
                          eye.y,
                          eye.z,
                          render.toneMappingOn != 0 ? 1.0f : 0.0f};
    // 16 + 20 + 8 = 44 is checked at compile time, so a value added to rest breaks the build until
    // the block is resized.
    static_assert(16 + std::size(rest) + 8 == kConstantFloats);
    std::copy(std::begin(rest), std::end(rest), c.begin() + 16);
    // The tone-mapping values fill the last 8 floats, from index 36.
    render.GetToneMappingValues(c.data() + 16 + std::size(rest));
    return c;
}

bool CFluidShader::Composite(const geometry::SMatrix4& projection, graph::CRenderTarget& fluidDepth,
                             graph::CTexture& environmentMap, graph::CTexture& irradianceMap,
                             const geometry::SVector3& lightDirection,
                             const geometry::SVector3& eye, const CRenderParam& render,
                             graph::CGraph& graph)
{
    // Returns early without touching the graph's state when Create has not succeeded.
    if (!m_shader) return false;
    const std::array<float, kConstantFloats> constants = MakeConstants(
        projection, fluidDepth.GetWidth(), fluidDepth.GetHeight(), lightDirection, eye, render);
    const int blendMode = graph.GetBlendMode();
    graph.SetBlendMode(1);
    graph.SetDepthStencilState(false, false);
    // Short-circuits at the first failed bind and skips the draw, but the state below is restored
    // either way.
    const bool isDrawn = m_shader->Bind() && m_layout->Bind() &&
                         m_shader->UpdatePixelConstants(constants.data()) &&
                         environmentMap.Bind(0, true) && irradianceMap.Bind(1, true) &&
                         fluidDepth.Bind(2, true) && m_quad->Draw();
    graph.ResetBindings();
    // The depth-stencil state is set to (true, true) afterwards, not to whatever it was before the
    // call.
    graph.SetDepthStencilState(true, true);
    graph.SetBlendMode(blendMode);
    return isDrawn;
}

}  // namespace fluid
