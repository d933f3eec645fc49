/*
 * Assembles the demo character into one PMX model image in the constructor. Bones come from the
 * skeleton, then CDemoBody and CDemoFace fill one shared mesh builder, and the face also supplies
 * the morphs and their panels. Materials are made one per part from a fixed look table and the
 * builder's index counts, display frames from the bone and morph lists, and CDemoPhysics adds
 * rigid bodies and joints. WriteModel encodes that image with CPMXWriter on every call.
 */
#include "DemoCharacter.h"

#include "DemoBody.h"
#include "DemoFace.h"
#include "DemoPhysics.h"
#include "DemoTexture.h"
#include "MeshBuilder.h"

namespace {

// Drawing flags of a material.
constexpr uint8_t kDoubleSided = 0x01;
constexpr uint8_t kGroundShadow = 0x02;
constexpr uint8_t kCastsShadow = 0x04;
constexpr uint8_t kReceivesShadow = 0x08;
constexpr uint8_t kEdge = 0x10;

struct SMaterialLook {
    const char* name;
    uint8_t flags;
    float specular;
    float power;
    float edge[4];
    float edgeSize;
};

// The four flags besides double-sidedness; the eye and mouth looks take only received shadows and
// have no outline.
constexpr uint8_t kSolid = kGroundShadow | kCastsShadow | kReceivesShadow | kEdge;

// In the order of EDemoPart.
constexpr SMaterialLook kLooks[DEMO_PART_COUNT] = {
    {"肌", kSolid, 0.05f, 8.0f, {0.45f, 0.25f, 0.25f, 1.0f}, 0.5f},
    {"目", kReceivesShadow, 0.3f, 30.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},
    {"口", kReceivesShadow, 0.0f, 5.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},
    {"髪", kSolid | kDoubleSided, 0.25f, 20.0f, {0.10f, 0.25f, 0.30f, 1.0f}, 0.6f},
    {"服", kSolid | kDoubleSided, 0.05f, 8.0f, {0.20f, 0.20f, 0.35f, 1.0f}, 0.6f},
    {"スカート", kSolid | kDoubleSided, 0.05f, 8.0f, {0.08f, 0.08f, 0.20f, 1.0f}, 0.6f},
    {"靴", kSolid, 0.4f, 25.0f, {0.10f, 0.05f, 0.05f, 1.0f}, 0.6f},
    {"靴下", kSolid, 0.05f, 8.0f, {0.05f, 0.05f, 0.12f, 1.0f}, 0.5f},
    {"リボン", kSolid | kDoubleSided, 0.2f, 15.0f, {0.40f, 0.10f, 0.20f, 1.0f}, 0.5f},
};

}  // namespace

CDemoCharacter::CDemoCharacter()
{
    m_model.name = "オリ";
    m_model.englishName = "Orri";
    m_model.comment = GetCredits();
    m_model.englishComment = "Orri, the Orrimo demo character.";
    m_model.texturePaths = {kTextureName, kToonName};
    m_model.bones = m_skeleton.GetBones();

    CMeshBuilder builder(DEMO_PART_COUNT);
    CDemoBody body(m_skeleton, builder);
    body.Build();
    CDemoFace face(m_skeleton, builder);
    face.Build();
    m_model.vertices = builder.GetVertices();
    m_model.faceIndices = builder.GetFaceIndices();
    m_model.morphs = face.GetMorphs();
    m_model.morphPanels = face.GetPanels();
    AddMaterials(builder.GetIndexCounts());
    // AddDisplayFrames reads the bone and morph lists, so it runs only after both are in m_model.
    AddDisplayFrames();

    CDemoPhysics physics(m_skeleton);
    m_model.rigidBodies = physics.GetRigidBodies();
    m_model.joints = physics.GetJoints();
}

std::string CDemoCharacter::GetCredits()
{
    return "オリ (Orri) - Orrimo のデモキャラクター\r\n"
           "モデル、テクスチャ、ダンス、音楽は Orrimo のビルド時に Orrimo 自身の生成ツールで"
           "作られます。\r\n自由に使い、改変し、配布してかまいません。\r\n\r\n"
           "Orri - the Orrimo demo character.\r\n"
           "The model, its textures, its dance and its music are made by Orrimo's own generator "
           "when Orrimo is built.\r\nYou are free to use, change and share them.\r\n";
}

std::vector<uint8_t> CDemoCharacter::WriteModel() const
{
    return CPMXWriter().Write(m_model);
}

void CDemoCharacter::AddMaterials(const std::vector<int32_t>& indexCounts)
{
    // Material i takes look i and index count i, so the look table, the builder's counts and
    // EDemoPart must keep one order; PMX materials consume the face indices in sequence.
    for (int part = 0; part < DEMO_PART_COUNT; ++part) {
        const SMaterialLook& look = kLooks[part];
        mmd::SPMXMaterial material{};
        material.name = look.name;
        for (float& value : material.diffuse) value = 1.0f;
        for (float& value : material.specular) value = look.specular;
        material.specularPower = look.power;
        for (float& value : material.ambient) value = 0.6f;
        material.drawFlags = look.flags;
        for (int i = 0; i < 4; ++i) material.edgeColor[i] = look.edge[i];
        material.edgeSize = look.edgeSize;
        // Index 0 of texturePaths is the atlas; toonReference 1 with the texture toon flag picks
        // the toon ramp at index 1, and -1 leaves the sphere texture unused.
        material.textureIndex = 0;
        material.sphereTextureIndex = -1;
        material.sphereMode = 0;
        material.toonFlag = mmd::PMX_TOON_TEXTURE;
        material.toonReference = 1;
        material.indexCount = indexCounts[static_cast<size_t>(part)];
        m_model.materials.push_back(material);
    }
}

void CDemoCharacter::AddDisplayFrames()
{
    // The root frame holds bone 0 (element type 0 is a bone, 1 a morph), which is why the body
    // frame starts at bone 1.
    SPMXDisplayFrame root{"Root", true, {{0, 0}}};
    SPMXDisplayFrame expressions{"表情", true, {}};
    for (size_t i = 0; i < m_model.morphs.size(); ++i) {
        expressions.elements.emplace_back(1, static_cast<int32_t>(i));
    }
    SPMXDisplayFrame bones{"体", false, {}};
    for (size_t i = 1; i < m_model.bones.size(); ++i) {
        bones.elements.emplace_back(0, static_cast<int32_t>(i));
    }
    m_model.displayFrames = {root, expressions, bones};
}
