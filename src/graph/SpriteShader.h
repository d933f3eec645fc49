// One textured quad, fixed at creation, and the shader pair that draws it: everything flat the
// program shows (text panels, copies of render targets, the headset mirror, camera images).
//
// Matrices are 16 floats, row-major, for row vectors (p · M), stored transposed in the constant
// block. Screen quads lie at z = 8 in front of the eye: pass the projection alone to keep a panel
// in front of the viewer, or view × projection to put it in the world; GetScreenProjection maps
// the virtual screen onto the whole target. The sprite never changes the blend state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace graph {
class CGraph;
class CInputLayout;
class CShader;
class CTexture;
class CVertexBuffer;
}  // namespace graph

// One quad corner: position, normal (0, 0, −1) and texture coordinate.
struct SSpriteVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

class CSpriteShader {
public:
    explicit CSpriteShader(graph::CGraph* graph);
    virtual ~CSpriteShader();
    CSpriteShader(const CSpriteShader&) = delete;
    CSpriteShader& operator=(const CSpriteShader&) = delete;

    // A quad for the pixel rectangle 0 … width, 0 … height of a screenWidth × screenHeight
    // virtual screen whose whole extent maps to −scale … scale.
    bool CreateScreen(int width, int height, float screenWidth, float screenHeight, float scale);
    // A quad of width × height units centred at (xCentre, 0) at depth z, drawn by the variant of
    // the feature bits: keyed selects the chroma-key shaders, encodeSrgb writes the result
    // sRGB-encoded, singleChannel shows the texture's red channel as opaque grey.
    bool CreateQuad(float width, float height, float z, bool keyed, float xCentre, bool encodeSrgb,
                    bool singleChannel);

    // Colours are RGBA (multiplied, then added); a texture-coordinate transform is u scale,
    // v scale, u offset, v offset. The scalar is carried to the shaders in the vertex block.
    bool DrawScreen(graph::CTexture* texture, int x, int y, const float* viewProjection,
                    float scalar, const float* colour, const float* addedColour);
    bool Draw(graph::CTexture* texture, const float* viewProjection, float scalar,
              const float* colour, const float* addedColour);
    // A render target or other shader-resource view, sampled linear and clamped.
    bool DrawView(graph::CTexture* view, const float* viewProjection, float scalar,
                  const float* colour, const float* addedColour, const float* texTransform);
    // Chroma key: texels whose colour lies within `threshold` of keyColour become transparent;
    // the distance is taken in luma and the two chroma differences, each weighted by `weights`.
    bool DrawKeyed(graph::CTexture* view, const float* viewProjection, float scalar,
                   const float* keyColour, const float* weights, float threshold,
                   const float* texTransform);

    // Set: the texture's alpha is ignored and every texel counts as opaque.
    void SetIgnoreTextureAlpha(bool ignore) { m_ignoreTextureAlpha = ignore ? 1 : 0; }
    bool IsIgnoringTextureAlpha() const { return m_ignoreTextureAlpha != 0; }
    float GetScreenWidth() const { return m_screenWidth; }
    float GetScreenHeight() const { return m_screenHeight; }
    float GetScale() const { return m_scale; }
    // The variant drawn with (pair 0), −1 before a creation succeeded.
    int GetVariant() const { return m_variant; }
    const std::array<SSpriteVertex, 4>& GetVertices() const { return m_vertices; }
    const std::string& GetErrorText() const { return m_errorText; }

    // The archive variant of a shader pair and the three feature bits.
    static int GetVariantIndex(int pair, bool keyed, bool encodeSrgb, bool singleChannel);
    // Orthographic view-projection that maps −scale … scale in x and y onto the whole target
    // (y up) and depth 8 to the middle of the depth range.
    static void GetScreenProjection(float scale, float* matrix);
    // The two constant blocks a draw writes (40 and 16 floats).
    static void FillVertexBlock(const float* world, const float* viewProjection, float scalar,
                                const float* texTransform, float* block);
    static void FillPixelBlock(const float* colour, const float* addedColour,
                               const float* keyWeights, bool ignoreTextureAlpha,
                               const float* keyColour, float keyThreshold, float* block);

    static constexpr const char* kArchivePath = "SystemData\\Shader\\SpriteShader.sha";
    static constexpr uint32_t kVertexBlockSize = 160;
    static constexpr uint32_t kPixelBlockSize = 64;
    static constexpr int kImageSlot = 2;

private:
    enum class EDraw { Screen, Texture, View, Keyed };
    struct SDraw {
        EDraw kind;
        graph::CTexture* texture;
        const float* world;
        const float* viewProjection;
        float scalar;
        const float* colour;
        const float* addedColour;
        const float* keyColour;
        const float* keyWeights;
        float keyThreshold;
        const float* texTransform;
    };

    // A shader pair and its input layout; pair 0 draws, pair 1 (the premultiplying variant)
    // is loaded with it for callers that composite premultiplied.
    struct SPair {
        std::unique_ptr<graph::CShader> shader;
        std::unique_ptr<graph::CInputLayout> layout;
    };

    bool LoadPair(int variant, SPair& loaded);
    bool Build(int variant, const std::array<SSpriteVertex, 4>& vertices);
    bool DrawQuad(const SDraw& draw);

    graph::CGraph* m_graph;
    SPair m_pairs[2];
    std::unique_ptr<graph::CVertexBuffer> m_vertexBuffer;
    float m_screenWidth = 1024;
    float m_screenHeight = 1024;
    float m_scale = 1;
    uint8_t m_ignoreTextureAlpha = 0;
    std::string m_errorText;
    std::array<SSpriteVertex, 4> m_vertices{};
    int m_variant = -1;
};
