/*
 * Builds and runs a blur post-filter. Create loads the shared vertex blob and a pixel blob for the
 * type, then makes the shader, input layout, output target or targets and the screen quad. Only
 * after all succeed are they moved into the members, and Fail resets every member, so a failed
 * Create leaves none set. The tap tables for both passes are computed up front and uploaded as the
 * pixel constant block. Apply renders the source into the output in one pass, or for type 4
 * through an intermediate target with a horizontal then a vertical pass.
 */
#include "graph/BlurFilter.h"

#include "foundation/FileSystem.h"
#include "graph/FilterVB.h"
#include "graph/Graph.h"
#include "graph/InputLayout.h"
#include "graph/RenderTarget.h"
#include "graph/Shader.h"

#include <cstdio>

namespace {

// Binomial weights of the 5 × 5 blur; their products sum to 256.
constexpr float kBinomial[5] = {1, 4, 6, 4, 1};

void AddTap(std::vector<float>& table, float u, float v, float weight)
{
    // Each tap is four floats, so a table of n taps is 16n bytes of constants.
    table.insert(table.end(), {u, v, weight, 0.0f});
}

}  // namespace

CBlurFilter::CBlurFilter() = default;
CBlurFilter::~CBlurFilter() = default;

bool CBlurFilter::Fail(std::string reason)
{
    m_errorText = std::move(reason);
    m_shader.reset();
    m_layout.reset();
    m_target.reset();
    m_secondTarget.reset();
    m_quad.reset();
    m_type = -1;
    return false;
}

std::vector<float> CBlurFilter::MakeTapTable(int blurType, int width, int height, int pass)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    std::vector<float> table;
    switch (blurType) {
        case 0:
            for (int i = -2; i <= 2; ++i) {
                for (int j = -2; j <= 2; ++j) {
                    // Offsets are in texels scaled to texture coordinates. The weight is the
                    // product of the row and column binomials over 256: the centre gets 36/256 and
                    // a corner 1/256, across 25 taps.
                    AddTap(table, j / w, i / h, kBinomial[i + 2] * kBinomial[j + 2] / 256.0f);
                }
            }
            break;
        case 1:
            for (int j : {-1, 1}) {
                // Four taps, each weighted a quarter, at shifted offsets: k = -1 gives -1.5/w and
                // k = 1 gives 0.5/w.
                for (int k : {-1, 1}) AddTap(table, (k - 0.5f) / w, (j - 0.5f) / h, 0.25f);
            }
            break;
        case 4:
            for (int j = -3; j <= 3; ++j) {
                // Pass 0 spreads seven taps along u, and pass 1 spreads them along v.
                AddTap(table, pass == 0 ? j / w : 0.0f, pass == 0 ? 0.0f : j / h, 0.0f);
            }
            break;
        default:
            break;
    }
    return table;
}

bool CBlurFilter::Create(graph::CGraph& graph, int width, int height, int targetType, int blurType)
{
    m_errorText.clear();
    const std::vector<float> taps = MakeTapTable(blurType, width, height, 0);
    // An unknown type gives an empty table, which is rejected before any file is read or device
    // object made.
    if (taps.empty()) return Fail("unknown blur type " + std::to_string(blurType));
    char pixelPath[64];
    // The type number is part of the file name; type 4 reads SystemData\BlurFilterShader4PS.shb.
    std::snprintf(pixelPath, sizeof(pixelPath), kPixelShaderPathFormat, blurType);
    std::vector<uint8_t> vertex, pixel;
    if (!filesystem::ReadWholeFile(kVertexShaderPath, vertex) || vertex.empty()) {
        return Fail(std::string(kVertexShaderPath) + " cannot be read");
    }
    if (!filesystem::ReadWholeFile(pixelPath, pixel) || pixel.empty()) {
        return Fail(std::string(pixelPath) + " cannot be read");
    }
    auto shader = std::make_unique<graph::CShader>(&graph);
    // The constant size follows the table: type 0 is 25 taps × 16 bytes = 400, type 1 is 64, and
    // type 4 is 112.
    const auto constantSize = static_cast<uint32_t>(taps.size() * sizeof(float));
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), 0, 0, constantSize)) {
        return Fail("the blur shader cannot be created");
    }
    auto layout = std::make_unique<graph::CInputLayout>(&graph);
    if (!layout->Create({1, 6}, vertex.data(), static_cast<uint32_t>(vertex.size()))) {
        return Fail("the blur input layout cannot be created");
    }
    auto target = std::make_unique<graph::CRenderTarget>(&graph);
    if (!target->Create(width, height, targetType, 1, true)) {
        return Fail("the blur target cannot be created");
    }
    std::unique_ptr<graph::CRenderTarget> second;
    // Only type 4 needs the intermediate target for its first pass.
    if (blurType == 4) {
        second = std::make_unique<graph::CRenderTarget>(&graph);
        if (!second->Create(width, height, targetType, 1, true)) {
            return Fail("the second blur target cannot be created");
        }
    }
    auto quad = std::make_unique<CFilterVB>();
    if (!quad->Create(graph)) return Fail("the blur quad cannot be created");
    m_shader = std::move(shader);
    m_layout = std::move(layout);
    m_target = std::move(target);
    m_secondTarget = std::move(second);
    m_quad = std::move(quad);
    m_taps[0] = taps;
    // The pass 1 table is used only by type 4; for types 0 and 1 it equals the pass 0 table,
    // because their taps ignore the pass.
    m_taps[1] = MakeTapTable(blurType, width, height, 1);
    m_width = width;
    m_height = height;
    m_type = blurType;
    return true;
}

bool CBlurFilter::Apply(graph::CRenderTarget& source, graph::CGraph& graph)
{
    if (!m_shader) return false;
    if (m_type == 4) {
        // The first pass clears the intermediate with 500 in its first channel and blurs into it.
        // The second reads it into the output, and is skipped if the first fails.
        return ApplyPass(source, *m_secondTarget, 500.0f, 0, graph) &&
               ApplyPass(*m_secondTarget, *m_target, 0.0f, 1, graph);
    }
    return ApplyPass(source, *m_target, 0.0f, 0, graph);
}

bool CBlurFilter::ApplyPass(graph::CRenderTarget& source, graph::CRenderTarget& target,
                            float clearValue, int pass, graph::CGraph& graph)
{
    if (!target.Begin()) return false;
    target.Clear(clearValue, 0.0f, 0.0f, 0.0f);
    target.ClearDepth();
    // Depth testing and writing are off for the quad and turned back on afterwards, even when a
    // bind or the draw failed.
    graph.SetDepthStencilState(false, false);
    const std::vector<float>& taps = m_taps[pass];
    // Stops at the first failing step; the upload passes this pass's table, whose size matches the
    // buffer made in Create.
    const bool isDrawn = m_shader->Bind() && m_layout->Bind() &&
                         m_shader->UpdatePixelConstants(taps.data()) && source.Bind(0, true) &&
                         m_quad->Draw();
    graph.ResetBindings();
    graph.SetDepthStencilState(true, true);
    // End is evaluated before isDrawn, so a target whose Begin succeeded is always ended.
    return target.End() && isDrawn;
}
