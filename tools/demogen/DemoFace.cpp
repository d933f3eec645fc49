/*
 * Builds the character's two eyes and mouth as flat discs skinned wholly to a single bone, then
 * derives the vowel and blink morphs from them. Build first adds each feature's surface to the
 * mesh builder, keeping its centre, resting shape and vertex range. AddMorph then samples
 * DiscPoint on the same grid twice, once for the resting shape and once for a target shape, and
 * stores the differences as vertex offsets. Build must run before GetMorphs or GetPanels return
 * anything.
 */
#include "DemoFace.h"

#include "DemoBody.h"
#include "DemoTexture.h"

#include <cmath>
#include <numbers>

using geometry::SVector3;

namespace {

constexpr float kFeatureLift = 0.05f;  // how far eyes and mouth stand off the skin
// The eyes sit at plus and minus this x; the mouth sits below them, at kMouthY.
constexpr float kEyeX = 0.72f;
constexpr float kEyeY = 16.45f;
constexpr float kMouthY = 15.42f;

}  // namespace

CDemoFace::CDemoFace(const CDemoSkeleton& skeleton, CMeshBuilder& builder)
    : m_skeleton(skeleton), m_builder(builder)
{
}

void CDemoFace::Build()
{
    const SShape eye{0.40f, 0.52f, 0.0f};
    m_eyes.push_back(AddFeature(DEMO_PART_EYE, {kEyeX, kEyeY, 0.0f}, eye));
    m_eyes.push_back(AddFeature(DEMO_PART_EYE, {-kEyeX, kEyeY, 0.0f}, eye));
    m_mouth = AddFeature(DEMO_PART_MOUTH, {0.0f, kMouthY, 0.0f}, {0.20f, 0.035f, 0.0f});

    struct SVowel {
        const char* name;
        SShape shape;
    };
    const SVowel vowels[] = {
        {"あ", {0.26f, 0.30f, 0.0f}}, {"い", {0.34f, 0.08f, 0.0f}}, {"う", {0.11f, 0.13f, 0.0f}},
        {"え", {0.29f, 0.18f, 0.0f}}, {"お", {0.17f, 0.25f, 0.0f}},
    };
    for (const SVowel& vowel : vowels) AddMorph(vowel.name, 3, {{&m_mouth, vowel.shape}});
    // Blink target: lidDrop 1 folds the disc into its shut arc, and the 5% extra width stretches
    // that arc a little past the open eye.
    const SShape shut{eye.halfWidth * 1.05f, eye.halfHeight, 1.0f};
    // Both eyes share one morph, so the pointers into m_eyes are taken only after both push_backs,
    // when the elements no longer move.
    AddMorph("まばたき", 2, {{&m_eyes[0], shut}, {&m_eyes[1], shut}});
}

CDemoFace::SFeature CDemoFace::AddFeature(int part, const SVector3& centre, const SShape& shape)
{
    SSurface surface;
    surface.material = part;
    surface.cell = CDemoTexture::GetCell(static_cast<EDemoPart>(part));
    surface.columns = kColumns;
    surface.rows = kRows;
    surface.isWrapped = true;
    surface.facing = SVector3{0.0f, 0.0f, -1.0f};
    const SSkin head{m_skeleton.Find("頭"), -1, 1.0f};
    surface.point = [centre, shape, head](float s, float t) {
        SSurfacePoint point = DiscPoint(centre, shape, s, t);
        point.skin = head;
        return point;
    };
    return {centre, shape, m_builder.Add(surface)};
}

SSurfacePoint CDemoFace::DiscPoint(const SVector3& centre, const SShape& shape, float s, float t)
{
    // s runs once around the rim and t from the centre (0) out to the rim (1); for example s =
    // 0.25, t = 1 gives x = 0, y = 1, the top of the disc.
    float angle = 2.0f * std::numbers::pi_v<float> * s;
    float x = std::cos(angle) * t;
    float y = std::sin(angle) * t;
    // Shut, the disc folds into a thin arc below the middle of the open eye.
    float openY = y * shape.halfHeight;
    // The shut arc is highest in the middle (x = 0: 0.12 - 0.22 * halfHeight) and lower at the
    // corners (x = ±1: -0.22 * halfHeight), with the rim's y squeezed to a 0.04 thickness.
    float shutY = -0.22f * shape.halfHeight + 0.12f * (1.0f - x * x) + y * 0.04f;
    float localY = openY + (shutY - openY) * shape.lidDrop;
    SSurfacePoint point;
    point.position =
        CDemoBody::OnFace(centre.x + x * shape.halfWidth, centre.y + localY, kFeatureLift);
    // Texture coordinates map the unit disc onto the square 0 ... 1, with v growing downward.
    point.u = 0.5f + 0.5f * x;
    point.v = 0.5f - 0.5f * y;
    return point;
}

void CDemoFace::AddMorph(const char* name, uint8_t panel, const TTargets& targets)
{
    mmd::SPMXMorph morph;
    morph.name = name;
    morph.type = mmd::PMX_MORPH_VERTEX;
    for (const auto& [feature, target] : targets) {
        for (int row = 0; row <= kRows; ++row) {
            for (int column = 0; column <= kColumns; ++column) {
                // Each row has kColumns + 1 points; the last column takes s = 0 again, so the
                // seam's two vertices move together.
                float s = static_cast<float>(column % kColumns) / kColumns;
                float t = static_cast<float>(row) / kRows;
                SVector3 from = DiscPoint(feature->centre, feature->shape, s, t).position;
                SVector3 to = DiscPoint(feature->centre, target, s, t).position;
                SVector3 offset = to - from;
                // Unmoved vertices are left out; for the vowels this drops the whole centre row (t
                // = 0), which both shapes put at the centre.
                if (geometry::Length(offset) < 1e-6f) continue;
                mmd::SPMXVertexOffset vertexOffset;
                // The index counts row by row from the feature's first vertex: row 4, column 5
                // gives first + 4 * 21 + 5 = first + 89.
                vertexOffset.vertex = feature->range.first + row * (kColumns + 1) + column;
                vertexOffset.position[0] = offset.x;
                vertexOffset.position[1] = offset.y;
                vertexOffset.position[2] = offset.z;
                morph.vertexOffsets.push_back(vertexOffset);
            }
        }
    }
    m_morphs.push_back(morph);
    // m_panels stays index-aligned with m_morphs.
    m_panels.push_back(panel);
}
