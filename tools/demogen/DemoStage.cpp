/*
 * Builds four Metasequoia documents as text: the tiled floor, the ring icon and the menu's board
 * and arrow. Each method fills one material and one object, adds vertices and then triangles, and
 * hands both to CMQOWriter. Every triangle goes through AddTriangle, which takes an outward
 * direction and swaps two corners when the winding faces the other way. Colours and UVs stay with
 * their corners when the corners are swapped.
 */
#include "DemoStage.h"

#include "MQOWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One full turn in radians.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A colour as Metasequoia stores it: 0xAABBGGRR.
uint32_t PackColour(float r, float g, float b)
{
    // Values are clamped to 0..1 and rounded; e.g. 0.5 gives lround(127.5) = 128.
    auto byte = [](float value) {
        return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    // Alpha is always opaque; e.g. PackColour(1, 0, 0) is 0xFF0000FF.
    return 0xFF000000u | (byte(b) << 16) | (byte(g) << 8) | byte(r);
}

int32_t AddVertex(mmd::SMQOObject& object, float x, float y, float z)
{
    object.vertices.push_back({{x, y, z}});
    return static_cast<int32_t>(object.vertices.size() - 1);
}

}  // namespace

void CDemoStage::AddTriangle(mmd::SMQOObject& object, int32_t a, int32_t b, int32_t c,
                             const float outward[3], const uint32_t colors[3], const float uv[6])
{
    const float* p0 = object.vertices[static_cast<size_t>(a)].position;
    const float* p1 = object.vertices[static_cast<size_t>(b)].position;
    const float* p2 = object.vertices[static_cast<size_t>(c)].position;
    // The edges a→b and b→c; their cross product points along the face normal of the a-b-c winding
    // by the right-hand rule.
    const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
    // A negative dot means the a-b-c winding faces away from `outward`, and swapping b and c
    // reverses it. A zero dot, from a degenerate face or a perpendicular `outward`, keeps the
    // order.
    bool isFlipped =
        normal[0] * outward[0] + normal[1] * outward[1] + normal[2] * outward[2] < 0.0f;
    mmd::SMQOTriangle triangle;
    triangle.vertices[0] = a;
    triangle.vertices[1] = isFlipped ? c : b;
    triangle.vertices[2] = isFlipped ? b : c;
    // Every document here has a single material, so index 0 always refers to it.
    triangle.material = 0;
    // order[k] is the input corner that ends up at output corner k. uv holds the three u values
    // first and then the three v values.
    const int order[3] = {0, isFlipped ? 2 : 1, isFlipped ? 1 : 2};
    for (int corner = 0; corner < 3; ++corner) {
        triangle.colors[corner] = colors[order[corner]];
        triangle.uv[corner] = uv[order[corner]];
        triangle.uv[3 + corner] = uv[3 + order[corner]];
    }
    object.triangles.push_back(triangle);
}

std::string CDemoStage::MakeFloorDocument() const
{
    mmd::SMQOMaterial material;
    material.name = "Block";
    material.diffuse = 0.8f;
    material.ambient = 0.6f;
    material.emissive = 0.0f;
    material.specular = 0.1f;
    material.power = 5.0f;
    material.texture = kFloorTexture;

    mmd::SMQOObject floor;
    floor.name = "LightPlane";
    // With 24 tiles, half is 12, so the floor spans -12 to 12 in x and z, centred under the
    // origin.
    const float half = static_cast<float>(kFloorTiles) * 0.5f;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    auto light = [half](float x, float z) {
        // Bright under the dancer, fading towards the edges.
        float distance = std::sqrt(x * x + z * z) / half;
        // The glow falls from 1 at the centre to 0.45 at the rim, and blue is raised by 5 % and
        // capped at 1. At the rim this gives 0.45, 0.45 and 0.4725, or bytes 115, 115 and 120.
        float glow = 1.0f - 0.55f * std::clamp(distance, 0.0f, 1.0f);
        return PackColour(glow, glow, std::min(1.0f, glow * 1.05f));
    };
    for (int row = 0; row < kFloorTiles; ++row) {
        for (int column = 0; column < kFloorTiles; ++column) {
            float x0 = static_cast<float>(column) - half;
            float z0 = static_cast<float>(row) - half;
            float x1 = x0 + 1.0f;
            float z1 = z0 + 1.0f;
            // Each tile has its own corners, so the texture covers it exactly once.
            int32_t a = AddVertex(floor, x0, 0.0f, z0);
            int32_t b = AddVertex(floor, x1, 0.0f, z0);
            int32_t c = AddVertex(floor, x1, 0.0f, z1);
            int32_t d = AddVertex(floor, x0, 0.0f, z1);
            const uint32_t first[3] = {light(x0, z0), light(x1, z0), light(x1, z1)};
            const float firstUV[6] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
            // With a→b along +x and b→c along +z, the cross product is (0, -1, 0), which faces
            // away from `up`. AddTriangle therefore swaps b and c here, and the same happens for
            // the second triangle.
            AddTriangle(floor, a, b, c, up, first, firstUV);
            const uint32_t second[3] = {light(x0, z0), light(x1, z1), light(x0, z1)};
            const float secondUV[6] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
            AddTriangle(floor, a, c, d, up, second, secondUV);
        }
    }
    return CMQOWriter().Write({material}, {floor});
}

std::string CDemoStage::MakeRingDocument() const
{
    // A torus with 48 segments around and 12 around the tube gives 576 vertices and 1152
    // triangles.
    constexpr int kAround = 48;
    constexpr int kTube = 12;
    constexpr float kRadius = 10.0f;
    constexpr float kTubeRadius = 1.6f;

    mmd::SMQOMaterial material;
    material.name = "mat1";
    material.diffuse = 0.8f;
    material.ambient = 0.6f;
    material.emissive = 0.4f;
    material.specular = 0.3f;
    material.power = 10.0f;

    mmd::SMQOObject ring;
    ring.name = "Ring";
    for (int i = 0; i < kAround; ++i) {
        // Vertex (i, j) lands at index i × kTube + j, which is the indexing the face loop below
        // relies on.
        float a = kTau * static_cast<float>(i) / kAround;
        for (int j = 0; j < kTube; ++j) {
            float b = kTau * static_cast<float>(j) / kTube;
            float r = kRadius + kTubeRadius * std::cos(b);
            AddVertex(ring, r * std::cos(a), r * std::sin(a), kTubeRadius * std::sin(b));
        }
    }
    // The ring material has no texture, so every UV is zero.
    const float noUV[6] = {};
    for (int i = 0; i < kAround; ++i) {
        // Angles at the middle of each segment, used for the quad's outward direction.
        float a = kTau * (static_cast<float>(i) + 0.5f) / kAround;
        // A comet: dim at its tail, bright white-cyan at its head.
        float t = static_cast<float>(i + 1) / kAround;
        uint32_t colour = PackColour(0.25f + 0.75f * t * t, 0.55f + 0.45f * t, 0.75f + 0.25f * t);
        const uint32_t colours[3] = {colour, colour, colour};
        for (int j = 0; j < kTube; ++j) {
            int32_t v00 = i * kTube + j;
            // The modulo wraps segment 47 onto segment 0 and the last tube vertex onto the first,
            // which closes the torus in both directions.
            int32_t v10 = ((i + 1) % kAround) * kTube + j;
            int32_t v01 = i * kTube + (j + 1) % kTube;
            int32_t v11 = ((i + 1) % kAround) * kTube + (j + 1) % kTube;
            float b = kTau * (static_cast<float>(j) + 0.5f) / kTube;
            // Away from the tube's own centre line.
            const float outward[3] = {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a),
                                      std::sin(b)};
            AddTriangle(ring, v00, v10, v11, outward, colours, noUV);
            AddTriangle(ring, v00, v11, v01, outward, colours, noUV);
        }
    }
    return CMQOWriter().Write({material}, {ring});
}

std::string CDemoStage::MakeMenuItemDocument() const
{
    mmd::SMQOMaterial material;
    material.name = "mat1";
    material.diffuse = 0.8f;
    material.ambient = 0.6f;

    mmd::SMQOObject board;
    board.name = "MenuItem";
    // The corners span 1 × 0.2 in the z = 0 plane.
    const int32_t topLeft = AddVertex(board, -0.5f, 0.1f, 0.0f);
    const int32_t topRight = AddVertex(board, 0.5f, 0.1f, 0.0f);
    const int32_t bottomLeft = AddVertex(board, -0.5f, -0.1f, 0.0f);
    const int32_t bottomRight = AddVertex(board, 0.5f, -0.1f, 0.0f);
    const float towardsViewer[3] = {0.0f, 0.0f, -1.0f};
    const uint32_t white[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Texture v runs down the board.
    const float upperUV[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float lowerUV[6] = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    // This winding already has its normal along -z, so neither triangle is flipped.
    AddTriangle(board, topLeft, topRight, bottomLeft, towardsViewer, white, upperUV);
    AddTriangle(board, topRight, bottomRight, bottomLeft, towardsViewer, white, lowerUV);
    return CMQOWriter().Write({material}, {board});
}

std::string CDemoStage::MakeMenuArrowDocument() const
{
    mmd::SMQOMaterial material;
    material.name = "mat1";
    material.diffuse = 1.0f;
    material.emissive = 1.0f;

    mmd::SMQOObject arrow;
    arrow.name = "Arrow";
    // A head above a shaft.
    const int32_t tip = AddVertex(arrow, 0.0f, 1.0f, 0.0f);
    const int32_t headLeft = AddVertex(arrow, -0.8f, 0.0f, 0.0f);
    const int32_t headRight = AddVertex(arrow, 0.8f, 0.0f, 0.0f);
    const int32_t shaftTopLeft = AddVertex(arrow, -0.3f, 0.0f, 0.0f);
    const int32_t shaftTopRight = AddVertex(arrow, 0.3f, 0.0f, 0.0f);
    const int32_t shaftBottomLeft = AddVertex(arrow, -0.3f, -1.0f, 0.0f);
    const int32_t shaftBottomRight = AddVertex(arrow, 0.3f, -1.0f, 0.0f);
    const uint32_t white[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const float noUV[6] = {};
    // Each face is added once for each side. AddTriangle flips one of the two copies, so the 7
    // shared vertices carry 6 triangles that can be seen from front and back.
    for (const float side : {-1.0f, 1.0f}) {
        const float outward[3] = {0.0f, 0.0f, side};
        // tip→headRight→headLeft has its normal along -z, so it is kept for side -1 and flipped
        // for side +1.
        AddTriangle(arrow, tip, headRight, headLeft, outward, white, noUV);
        AddTriangle(arrow, shaftTopLeft, shaftTopRight, shaftBottomRight, outward, white, noUV);
        AddTriangle(arrow, shaftTopLeft, shaftBottomRight, shaftBottomLeft, outward, white, noUV);
    }
    return CMQOWriter().Write({material}, {arrow});
}
