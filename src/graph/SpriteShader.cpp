/*
 * Draws a textured quad with sprite shaders taken from an indexed archive. CreateScreen and
 * CreateQuad choose a variant and geometry and call Build, which loads two shader pairs and a
 * four-vertex strip and swaps them in only on full success. Each draw function fills a draw
 * description, and DrawQuad uses it with m_pairs[0] to fill and upload the vertex and pixel
 * constant blocks, bind the texture and draw. Failures while building append text to m_errorText.
 */
#include "graph/SpriteShader.h"

#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/InputLayout.h"
#include "graph/MatrixBlock.h"
#include "graph/Shader.h"
#include "graph/ShaderArchive.h"
#include "graph/Texture.h"
#include "graph/VertexBuffer.h"

#include <cstring>
#include <vector>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kZero[4] = {0, 0, 0, 0};
constexpr float kWholeTexture[4] = {1, 1, 0, 0};
constexpr float kScreenDepth = 8;

const std::string& ShaderFailureText()
{
    // Converted once on the first call and then shared by every later failure message.
    static const std::string text = text::Utf8ToCp932("シェーダのコンパイルに失敗しました\n");
    return text;
}

const std::string& VertexBufferFailureText()
{
    static const std::string text = text::Utf8ToCp932("頂点バッファの作成に失敗しました\n");
    return text;
}

SSpriteVertex Corner(float x, float y, float z, float u, float v)
{
    // Each corner faces -Z and carries the given texture coordinate.
    return SSpriteVertex{{x, y, z}, {0, 0, -1}, {u, v}};
}

// Strip order: top-left, top-right, bottom-left, bottom-right.
std::array<SSpriteVertex, 4> Quad(float left, float top, float right, float bottom, float z)
{
    // v runs downward: the top corners have v 0 and the bottom corners v 1, while u runs from 0 on
    // the left to 1 on the right.
    return {Corner(left, top, z, 0, 0), Corner(right, top, z, 1, 0), Corner(left, bottom, z, 0, 1),
            Corner(right, bottom, z, 1, 1)};
}

}  // namespace

CSpriteShader::CSpriteShader(graph::CGraph* graph) : m_graph(graph) {}

CSpriteShader::~CSpriteShader() = default;

int CSpriteShader::GetVariantIndex(int pair, bool keyed, bool encodeSrgb, bool singleChannel)
{
    // Bit 0 selects single channel, bit 1 the pair, bit 2 keyed and bit 3 sRGB encoding. For
    // example, keyed with sRGB in pair 0 gives 12, whose shaders are archive entries 24 and 25.
    return 2 * pair + 4 * (keyed ? 1 : 0) + 8 * (encodeSrgb ? 1 : 0) + (singleChannel ? 1 : 0);
}

void CSpriteShader::GetScreenProjection(float scale, float* matrix)
{
    std::memcpy(matrix, kIdentity, sizeof(kIdentity));
    // x and y are divided by the scale, z scaling is zeroed and matrix[14] is 0.5, so every point
    // leaves with depth 0.5 whatever its input z.
    matrix[0] = 1 / scale;
    matrix[5] = 1 / scale;
    matrix[10] = 0;
    matrix[14] = 0.5f;
}

void CSpriteShader::FillVertexBlock(const float* world, const float* viewProjection, float scalar,
                                    const float* texTransform, float* block)
{
    float worldViewProjection[16];
    // The block holds the world matrix in floats 0–15, the world-view-projection in 16–31, the
    // scalar in 32, zero padding in 33–35 and the texture transform in 36–39, so it needs at least
    // 40 floats.
    graph::MultiplyMatrices(world, viewProjection, worldViewProjection);
    graph::StoreTransposed(world, block + 0);
    graph::StoreTransposed(worldViewProjection, block + 16);
    block[32] = scalar;
    block[33] = block[34] = block[35] = 0;
    std::memcpy(block + 36, texTransform, 4 * sizeof(float));
}

void CSpriteShader::FillPixelBlock(const float* colour, const float* addedColour,
                                   const float* keyWeights, bool ignoreTextureAlpha,
                                   const float* keyColour, float keyThreshold, float* block)
{
    // Four float4 rows: the colour, the added colour, the key weights with the ignore-alpha flag
    // in w, and the key colour with the threshold in w.
    std::memcpy(block + 0, colour, 4 * sizeof(float));
    std::memcpy(block + 4, addedColour, 4 * sizeof(float));
    std::memcpy(block + 8, keyWeights, 3 * sizeof(float));
    block[11] = ignoreTextureAlpha ? 1.0f : 0.0f;
    std::memcpy(block + 12, keyColour, 3 * sizeof(float));
    block[15] = keyThreshold;
}

bool CSpriteShader::LoadPair(int variant, SPair& loaded)
{
    CShaderArchive archive;
    // The archive is opened afresh for each pair, so one Build opens it twice.
    if (!archive.Open(kArchivePath)) {
        m_errorText += ShaderFailureText();
        m_errorText += std::string(kArchivePath) + " is missing or is not a shader archive\n";
        return false;
    }
    std::vector<uint8_t> vertex, pixel;
    // Even entries are read into the vertex buffer and odd entries into the pixel buffer.
    for (int entry : {2 * variant, 2 * variant + 1}) {
        if (archive.Read(entry, entry % 2 == 0 ? vertex : pixel)) continue;
        m_errorText += ShaderFailureText();
        m_errorText += std::string(kArchivePath) + " has no readable entry " +
                       std::to_string(entry) + " for sprite variant " + std::to_string(variant) +
                       "\n";
        return false;
    }
    auto shader = std::make_unique<graph::CShader>(m_graph);
    auto layout = std::make_unique<graph::CInputLayout>(m_graph);
    // Only vertex slot 0 and pixel slot 0 get constant buffers, since a size of 0 means none for
    // vertex slot 1. The input layout is made from the same vertex bytecode.
    if (!shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                        static_cast<uint32_t>(pixel.size()), kVertexBlockSize, 0,
                        kPixelBlockSize) ||
        !layout->Create({1, 2, 6}, vertex.data(), static_cast<uint32_t>(vertex.size()))) {
        m_errorText += ShaderFailureText();
        return false;
    }
    // loaded is filled only once both objects have been created, so a failed call leaves it
    // unchanged.
    loaded.shader = std::move(shader);
    loaded.layout = std::move(layout);
    return true;
}

bool CSpriteShader::Build(int variant, const std::array<SSpriteVertex, 4>& vertices)
{
    // Everything is made first and swapped in at the end, so a failure keeps the old quad.
    SPair pairs[2];
    for (int pair = 0; pair < 2; ++pair) {
        // The second pair is variant + 2. For example, variant 0 loads entries 0 and 1, then
        // entries 4 and 5.
        if (!LoadPair(variant + 2 * pair, pairs[pair])) return false;
    }
    auto buffer = std::make_unique<graph::CVertexBuffer>(m_graph);
    if (!buffer->Create(sizeof(SSpriteVertex), false, vertices.data(),
                        static_cast<uint32_t>(sizeof(SSpriteVertex) * vertices.size()))) {
        m_errorText += VertexBufferFailureText();
        return false;
    }
    // Reached only after both pairs and the buffer exist, so the old pairs, buffer, vertices and
    // variant are replaced together.
    for (int pair = 0; pair < 2; ++pair) m_pairs[pair] = std::move(pairs[pair]);
    m_vertexBuffer = std::move(buffer);
    m_vertices = vertices;
    m_variant = variant;
    return true;
}

bool CSpriteShader::CreateScreen(int width, int height, float screenWidth, float screenHeight,
                                 float scale)
{
    // Written with negation so that NaN values are refused as well.
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(scale > 0)) {
        m_errorText += "a screen sprite needs a positive screen size and scale\n";
        return false;
    }
    // For example, width 640 on a screen width of 1280 with scale 1 gives right = (0.5·2 − 1)·1 =
    // 0, and height 360 on 720 gives bottom = 0. The quad then spans from (−1, 1) to (0, 0).
    const float right = (static_cast<float>(width) / screenWidth * 2 - 1) * scale;
    const float bottom = (1 - static_cast<float>(height) / screenHeight * 2) * scale;
    if (!Build(GetVariantIndex(0, false, false, false),
               Quad(-scale, scale, right, bottom, kScreenDepth))) {
        return false;
    }
    // These change only after Build succeeds; DrawScreen divides by the width and height.
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    m_scale = scale;
    return true;
}

bool CSpriteShader::CreateQuad(float width, float height, float z, bool keyed, float xCentre,
                               bool encodeSrgb, bool singleChannel)
{
    if (!Build(GetVariantIndex(0, keyed, encodeSrgb, singleChannel),
               Quad(xCentre - width / 2, height / 2, xCentre + width / 2, -height / 2, z))) {
        return false;
    }
    // Quads use scale 1; the screen sizes from an earlier CreateScreen are kept.
    m_scale = 1;
    return true;
}

bool CSpriteShader::DrawQuad(const SDraw& draw)
{
    graph::CShader* shader = m_pairs[0].shader.get();
    // DrawQuad draws with the first pair only; its shader is bound as part of this check.
    if (m_graph == nullptr || !m_graph->IsCreated() || shader == nullptr || !shader->Bind() ||
        m_vertexBuffer == nullptr) {
        return false;
    }
    if (draw.texture == nullptr || draw.texture->GetTexture() == 0) return false;
    // Once depth is turned off here, every later path reaches the restore below, whether or not
    // the draw succeeds.
    m_graph->SetDepthStencilState(false, false);
    m_pairs[0].layout->Bind();

    float vertexBlock[kVertexBlockSize / sizeof(float)];
    FillVertexBlock(draw.world, draw.viewProjection, draw.scalar, draw.texTransform, vertexBlock);
    float pixelBlock[kPixelBlockSize / sizeof(float)];
    FillPixelBlock(draw.colour, draw.addedColour, draw.keyWeights, m_ignoreTextureAlpha != 0,
                   draw.keyColour, draw.keyThreshold, pixelBlock);
    // Short-circuiting: once a step fails, the remaining binds and the draw are skipped, and drawn
    // stays false.
    bool drawn =
        shader->UpdateVertexConstants(0, vertexBlock) && shader->UpdatePixelConstants(pixelBlock);

    // Textures keep their own sampler; views of render targets and camera frames are read
    // linear and clamped, so that no texel from the opposite edge bleeds in.
    if (drawn && (draw.kind == EDraw::Screen || draw.kind == EDraw::Texture)) {
        drawn = draw.texture->Bind(kImageSlot, true);
    } else if (drawn) {
        drawn = draw.texture->Bind(kImageSlot, false) &&
                m_graph->SetSampler(kImageSlot, false, true, true);
    }
    drawn = drawn && m_vertexBuffer->Bind() && m_vertexBuffer->Draw();
    m_graph->SetDepthStencilState(true, true);
    return drawn;
}

bool CSpriteShader::DrawScreen(graph::CTexture* texture, int x, int y, const float* viewProjection,
                               float scalar, const float* colour, const float* addedColour)
{
    float world[16];
    std::memcpy(world, kIdentity, sizeof(world));
    // Pixels become clip offsets. For example, x 320 on a screen width of 1280 with scale 1 gives
    // 0.5. y is negated because screen rows run downward.
    world[12] = static_cast<float>(x) / m_screenWidth * 2 * m_scale;
    world[13] = -static_cast<float>(y) / m_screenHeight * 2 * m_scale;
    // Screen and plain texture draws pass zero key weights, zero key colour and threshold 0, with
    // kWholeTexture as the texture transform.
    return DrawQuad({EDraw::Screen, texture, world, viewProjection, scalar, colour, addedColour,
                     kZero, kZero, 0, kWholeTexture});
}

bool CSpriteShader::Draw(graph::CTexture* texture, const float* viewProjection, float scalar,
                         const float* colour, const float* addedColour)
{
    return DrawQuad({EDraw::Texture, texture, kIdentity, viewProjection, scalar, colour,
                     addedColour, kZero, kZero, 0, kWholeTexture});
}

bool CSpriteShader::DrawView(graph::CTexture* view, const float* viewProjection, float scalar,
                             const float* colour, const float* addedColour,
                             const float* texTransform)
{
    return DrawQuad({EDraw::View, view, kIdentity, viewProjection, scalar, colour, addedColour,
                     kZero, kZero, 0, texTransform});
}

bool CSpriteShader::DrawKeyed(graph::CTexture* view, const float* viewProjection, float scalar,
                              const float* keyColour, const float* weights, float threshold,
                              const float* texTransform)
{
    // Keyed draws fix the colour to white and the added colour to zero; the caller supplies only
    // the key colour, weights, threshold and texture transform.
    return DrawQuad({EDraw::Keyed, view, kIdentity, viewProjection, scalar, kWhite, kZero,
                     keyColour, weights, threshold, texTransform});
}
