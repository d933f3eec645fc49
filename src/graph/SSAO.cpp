/*
 * Runs screen-space ambient occlusion in three stages. A full-screen quad with the occlusion
 * shader turns the normal-depth target into an RGBA8 occlusion image; the blur filter smooths it
 * into its own target; a sprite then multiplies the view by the blurred image. Create builds every
 * part into locals and moves them into members only when all succeed. DrawOver shows whatever the
 * last Apply left in the blur target.
 */
#include "graph/SSAO.h"

#include "graph/BlurFilter.h"
#include "graph/FilterVB.h"
#include "graph/Graph.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/SpriteShader.h"

#include <vector>

namespace {

constexpr int kImageSlot = 2;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kZero[4] = {0, 0, 0, 0};
constexpr float kWholeTexture[4] = {1, 1, 0, 0};

}  // namespace

CSSAO::CSSAO() = default;
CSSAO::~CSSAO() = default;

// Every member is reset as well, so a failed Create leaves the object unusable even after an
// earlier success. Apply and DrawOver then return false.
bool CSSAO::Fail(std::string reason)
{
    m_errorText = std::move(reason);
    m_target.reset();
    m_quad.reset();
    m_shader.reset();
    m_layout.reset();
    m_sprite.reset();
    m_blur.reset();
    return false;
}

graph::CRenderTarget* CSSAO::GetBlurTarget() const
{
    return m_blur ? m_blur->GetTarget() : nullptr;
}

std::array<float, CSSAO::kConstantFloats> CSSAO::MakeConstants(int width, int height,
                                                               const geometry::SMatrix4& projection,
                                                               float nearPlane, float farPlane,
                                                               float strength)
{
    // Example: a 1280 × 720 target gives 2/1280 = 0.0015625 and 2/720 ≈ 0.00278. The next two
    // values are the reciprocals of the projection's first two diagonal entries, and the entries
    // after the near and far planes are fixed except strength.
    return {2.0f / static_cast<float>(width),
            2.0f / static_cast<float>(height),
            1.0f / projection.m[0][0],
            1.0f / projection.m[1][1],
            nearPlane,
            farPlane,
            0.0f,
            strength,
            0.0f,
            0.025f,
            0.2f,
            0.0f,
            40.0f,
            40.0f / 7.0f,
            0.0f,
            0.0f};
}

bool CSSAO::Create(graph::CGraph& graph, int width, int height)
{
    m_errorText.clear();
    auto target = std::make_unique<graph::CRenderTarget>(&graph);
    // Type 3 is the RGBA8 format, here with one sample and linear filtering.
    if (!target->Create(width, height, 3, 1, true)) return Fail("the occlusion target failed");
    auto quad = std::make_unique<CFilterVB>();
    if (!quad->Create(graph)) return Fail("the occlusion quad failed");
    CShaderArchive archive;
    std::vector<uint8_t> vertex, pixel;
    // Entry 0 holds the vertex program and entry 1 the pixel program. Both byte vectors are used
    // by the shader and again by the input layout.
    if (!archive.Open(kArchivePath) || !archive.Read(0, vertex) || !archive.Read(1, pixel)) {
        return Fail(std::string(kArchivePath) + " cannot be read");
    }
    auto shader = std::make_unique<graph::CShader>(&graph);
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), 0, 0,
                        kConstantFloats * sizeof(float))) {
        return Fail("the occlusion shader failed");
    }
    auto layout = std::make_unique<graph::CInputLayout>(&graph);
    // Codes 1 and 6 are position and the first texture coordinate, checked against the same vertex
    // bytecode.
    if (!layout->Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size()))) {
        return Fail("the occlusion input layout failed");
    }
    auto sprite = std::make_unique<CSpriteShader>(&graph);
    if (!sprite->CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, false)) {
        return Fail("the occlusion sprite failed: " + sprite->GetErrorText());
    }
    auto blur = std::make_unique<CBlurFilter>();
    if (!blur->Create(graph, width, height, 3, 1)) {
        return Fail("the occlusion blur failed: " + blur->GetErrorText());
    }
    // Members change only here, after every part has been made.
    m_target = std::move(target);
    m_quad = std::move(quad);
    m_shader = std::move(shader);
    m_layout = std::move(layout);
    m_sprite = std::move(sprite);
    m_blur = std::move(blur);
    m_width = width;
    m_height = height;
    return true;
}

bool CSSAO::Apply(graph::CRenderTarget& normalDepth, const geometry::SMatrix4& projection,
                  float nearPlane, float farPlane, float strength, graph::CGraph& graph)
{
    if (!m_shader) return false;
    graph.SetDepthStencilState(false, false);
    if (!m_target->Begin()) return false;
    // The target is cleared to white, so under DrawOver's multiplicative blend any pixel the pass
    // does not write leaves the view unchanged.
    m_target->Clear(1.0f, 1.0f, 1.0f, 1.0f);
    m_target->ClearDepth();
    const std::array<float, kConstantFloats> constants =
        MakeConstants(m_width, m_height, projection, nearPlane, farPlane, strength);
    // The normal-depth target with its own sampler, then read linear and clamped.
    const bool isDrawn = m_shader->Bind() && m_layout->Bind() &&
                         m_shader->UpdatePixelConstants(constants.data()) &&
                         normalDepth.Bind(kImageSlot, true) &&
                         graph.SetSampler(kImageSlot, false, true, true) && m_quad->Draw();
    graph.ResetBindings();
    const bool isEnded = m_target->End();
    graph.SetDepthStencilState(true, true);
    // The blur runs only when the raw pass was both drawn and ended.
    return isDrawn && isEnded && m_blur->Apply(*m_target, graph);
}

bool CSSAO::DrawOver(graph::CGraph& graph)
{
    if (!m_sprite) return false;
    // Mode 2 is set for the multiplicative overlay. Afterwards mode 0 is left set, whatever mode
    // was active before.
    if (graph.GetBlendMode() != 2) graph.SetBlendMode(2);
    const bool isDrawn =
        m_sprite->DrawView(m_blur->GetTarget(), kIdentity, 0.0f, kWhite, kZero, kWholeTexture);
    graph.SetBlendMode(0);
    return isDrawn;
}
