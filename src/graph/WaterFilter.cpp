/*
 * Sets up and runs a full-screen underwater filter pass. Create builds a quad, a shader pair from
 * an archive, an input layout, a caustics texture and a normal texture whose alpha comes from a
 * height image, each in a local variable. They are moved into members only after every step
 * succeeds; any failure records a message and clears all members through Fail. Each frame, Advance
 * moves the two wave phases, and Apply packs 44 constant floats, binds the scene, both render
 * targets and both textures to slots 2 to 6, draws the quad and restores the depth state.
 */
#include "graph/WaterFilter.h"

#include "graph/FilterVB.h"
#include "graph/Graph.h"
#include "graph/ImageLoader.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/Surface.h"
#include "graph/Texture.h"

#include <cmath>
#include <vector>

CWaterFilter::CWaterFilter(graph::CGraph* graph) : CSpriteShader(graph) {}
CWaterFilter::~CWaterFilter() = default;

// Records the reason and clears every member; a null m_filterShader then makes Apply return false.
bool CWaterFilter::Fail(std::string reason)
{
    m_filterError = std::move(reason);
    m_quad.reset();
    m_filterShader.reset();
    m_layout.reset();
    m_caustics.reset();
    m_normalHeight.reset();
    return false;
}

bool CWaterFilter::Create(bool anisotropic, graph::CGraph& graph)
{
    // Clearing first keeps a message from an earlier failed Create from outliving a later success.
    m_filterError.clear();
    auto quad = std::make_unique<CFilterVB>();
    if (!quad->Create(graph)) return Fail("the water quad failed");
    CShaderArchive archive;
    std::vector<uint8_t> vertex, pixel;
    // Archive entry 0 is read as the vertex stage and entry 1 as the pixel stage.
    if (!archive.Open(kArchivePath) || !archive.Read(0, vertex) || !archive.Read(1, pixel)) {
        return Fail(std::string(kArchivePath) + " cannot be read");
    }
    auto shader = std::make_unique<graph::CShader>(&graph);
    auto layout = std::make_unique<graph::CInputLayout>(&graph);
    // The shader's constant block is kConstantFloats × 4 = 176 bytes.
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), 0, 0,
                        kConstantFloats * sizeof(float)) ||
        !layout->Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size()))) {
        return Fail("the water shader failed");
    }
    auto caustics = std::make_unique<graph::CTexture>(&graph);
    CSurfacePtr causticsImage(LoadImage(kCausticsPath));
    if (!causticsImage ||
        !caustics->CreateFromImage(causticsImage.get(), anisotropic, true, false)) {
        return Fail(std::string(kCausticsPath) + " cannot be loaded");
    }
    auto normalHeight = std::make_unique<graph::CTexture>(&graph);
    CSurfacePtr combined(LoadImageWithAlpha(kNormalPath, kHeightPath));
    if (!combined || !normalHeight->CreateFromImage(combined.get(), anisotropic, true, false)) {
        return Fail(std::string(kNormalPath) + " with " + kHeightPath + " cannot be loaded");
    }
    // Members are assigned only here, after every load has succeeded.
    m_quad = std::move(quad);
    m_filterShader = std::move(shader);
    m_layout = std::move(layout);
    m_caustics = std::move(caustics);
    m_normalHeight = std::move(normalHeight);
    return true;
}

// Example: phase 0 at 3.0 plus 0.5 seconds is 3.5, which is above 3.224, so it becomes 0.276. A
// phase exactly equal to its period is kept, so GetPhase can reach 1.
void CWaterFilter::Advance(double seconds)
{
    for (int i = 0; i < 2; ++i) {
        m_phases[i] += seconds;
        // fmod, not a loop: a long pause must not take a long time.
        if (m_phases[i] > kPeriods[i]) m_phases[i] = std::fmod(m_phases[i], kPeriods[i]);
    }
}

// Floats 0..15 hold the inverse view matrix written column by column; floats 16..43 hold the
// values in rest, in order. The static_assert keeps these two parts summing to kConstantFloats.
std::array<float, CWaterFilter::kConstantFloats> CWaterFilter::MakeConstants(
    const geometry::SMatrix4& view, const geometry::SMatrix4& projection, float nearPlane,
    float farPlane, const geometry::SVector3& eye, const geometry::SVector3& forward,
    float waterHeight, const float* waterColour, float phase1, float phase2)
{
    std::array<float, kConstantFloats> c{};
    // The inverse view, transposed: each matrix column becomes a row of four floats.
    const geometry::SMatrix4 inverse = geometry::Inverse(view);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) c[column * 4 + row] = inverse.m[row][column];
    }
    // The light direction is fixed and normalised; the float packed after its three components is
    // zero.
    const geometry::SVector3 light = geometry::Normalize(geometry::SVector3{-1.0f, -1.5f, -1.0f});
    // Projection entries [0][0] and [1][1] are passed as their reciprocals.
    const float rest[] = {0.5f,
                          0.9f,
                          1.0f / projection.m[0][0],
                          1.0f / projection.m[1][1],
                          nearPlane,
                          farPlane,
                          0.5f,
                          0.4f,
                          eye.x,
                          eye.y,
                          eye.z,
                          waterHeight,
                          forward.x,
                          forward.y,
                          forward.z,
                          2.0f / 15.0f,
                          waterColour[0],
                          waterColour[1],
                          waterColour[2],
                          waterColour[3],
                          light.x,
                          light.y,
                          light.z,
                          0.0f,
                          phase1,
                          phase2,
                          0.1f,
                          0.01f};
    static_assert(16 + std::size(rest) == kConstantFloats);
    std::copy(std::begin(rest), std::end(rest), c.begin() + 16);
    return c;
}

bool CWaterFilter::Apply(graph::CTexture& scene, graph::CRenderTarget& refraction,
                         graph::CRenderTarget& normalDepth, const geometry::SMatrix4& view,
                         const geometry::SMatrix4& projection, float nearPlane, float farPlane,
                         const geometry::SVector3& eye, const geometry::SVector3& forward,
                         float waterHeight, const float* waterColour, graph::CGraph& graph)
{
    // Without a successful Create there is nothing to draw.
    if (!m_filterShader) return false;
    // Depth state is set to (false, false) for the pass and back to (true, true) afterwards,
    // whatever the outcome.
    graph.SetDepthStencilState(false, false);
    const std::array<float, kConstantFloats> constants =
        MakeConstants(view, projection, nearPlane, farPlane, eye, forward, waterHeight, waterColour,
                      GetPhase(0), GetPhase(1));
    // && stops at the first failed step, leaving later slots unbound and the quad undrawn;
    // ResetBindings and the depth reset below still run.
    const bool isDrawn = m_filterShader->Bind() && m_layout->Bind() &&
                         m_filterShader->UpdatePixelConstants(constants.data()) &&
                         scene.Bind(2, true) && refraction.Bind(3, true) &&
                         normalDepth.Bind(4, true) && m_caustics->Bind(5, true) &&
                         m_normalHeight->Bind(6, true) && m_quad->Draw();
    graph.ResetBindings();
    graph.SetDepthStencilState(true, true);
    return isDrawn;
}
