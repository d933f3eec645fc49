// The contents of one PMX model file (format 2.0 layout) as plain records, with names in code
// page 932. The polygon model builds from it and then discards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mmd {

enum EPMXWeightType : uint8_t {
    PMX_WEIGHT_BDEF1 = 0,
    PMX_WEIGHT_BDEF2 = 1,
    PMX_WEIGHT_BDEF4 = 2,
    PMX_WEIGHT_SDEF = 3,
    PMX_WEIGHT_QDEF = 4,
};

struct SPMXVertex {
    float position[3];
    float normal[3];
    float u;
    float v;
    uint8_t weightType;
    int32_t bones[4];  // unused ones 0
    float weights[4];  // default 1, 0, 0, 0
    float edgeScale;
};

enum EPMXToonFlag : uint8_t {
    PMX_TOON_TEXTURE = 0,  // the toon reference is a texture index
    PMX_TOON_SHARED = 1,   // the toon reference is the number of a shared toon texture
};

struct SPMXMaterial {
    std::string name;
    float diffuse[4];
    float specular[3];
    float specularPower;
    float ambient[3];
    uint8_t drawFlags;
    float edgeColor[4];
    float edgeSize;
    int32_t textureIndex;
    int32_t sphereTextureIndex;
    uint8_t sphereMode;
    uint8_t toonFlag;
    int32_t toonReference;
    int32_t indexCount;  // face indices (three per triangle) covered, in file order
};

enum EPMXBoneFlag : uint16_t {
    PMX_BONE_TAIL_IS_BONE = 0x0001,
    PMX_BONE_ROTATABLE = 0x0002,
    PMX_BONE_MOVABLE = 0x0004,
    PMX_BONE_VISIBLE = 0x0008,
    PMX_BONE_OPERABLE = 0x0010,
    PMX_BONE_IK = 0x0020,
    PMX_BONE_APPEND_LOCAL = 0x0080,
    PMX_BONE_APPEND_ROTATION = 0x0100,
    PMX_BONE_APPEND_TRANSLATION = 0x0200,
    PMX_BONE_FIXED_AXIS = 0x0400,
    PMX_BONE_LOCAL_AXES = 0x0800,  // cleared when either stored axis is shorter than 0.1
    PMX_BONE_AFTER_PHYSICS = 0x1000,
    PMX_BONE_EXTERNAL_PARENT = 0x2000,
};

struct SPMXIKLink {
    int32_t bone = -1;
    bool isLimited = false;
    float lowerLimit[3] = {};  // radians, Euler X, Y, Z
    float upperLimit[3] = {};
};

struct SPMXBone {
    std::string name;
    float position[3] = {};
    int32_t parent = -1;
    int32_t deformLayer = 0;
    uint16_t flags = 0;
    int32_t tailBone = -1;
    float tailOffset[3] = {};
    int32_t appendParent = -1;
    float appendRatio = 0.0f;
    float localAxisX[3] = {};
    float localAxisZ[3] = {};
    int32_t ikTarget = -1;
    int32_t ikLoopCount = 0;
    float ikLimitAngle = 0.0f;  // radians per iteration
    std::vector<SPMXIKLink> ikLinks;

    bool HasFlag(uint16_t flag) const { return (flags & flag) != 0; }
};

enum EPMXMorphType : uint8_t {
    PMX_MORPH_GROUP = 0,
    PMX_MORPH_VERTEX = 1,
    PMX_MORPH_BONE = 2,
    PMX_MORPH_UV = 3,
    PMX_MORPH_ADDITIONAL_UV1 = 4,  // 4-7: read, offsets dropped
    PMX_MORPH_ADDITIONAL_UV4 = 7,
    PMX_MORPH_MATERIAL = 8,
};
constexpr int kPMXMorphTypeCount = 9;

struct SPMXGroupOffset {
    int32_t morph;
    float weight;
};

struct SPMXVertexOffset {
    int32_t vertex;
    float position[3];
};

struct SPMXBoneOffset {
    int32_t bone;
    float translation[3];
    float rotation[4];  // quaternion x, y, z, w
};

struct SPMXUVOffset {
    int32_t vertex;
    float u;
    float v;
};

struct SPMXMaterialOffset {
    int32_t material;
    uint8_t operation;
    float diffuse[4];
    float textureTint[4];
    float edgeColor[4];
};

struct SPMXMorph {
    std::string name;
    uint8_t type = PMX_MORPH_GROUP;
    // Only the list of the morph's type is filled.
    std::vector<SPMXGroupOffset> groupOffsets;
    std::vector<SPMXVertexOffset> vertexOffsets;
    std::vector<SPMXBoneOffset> boneOffsets;
    std::vector<SPMXUVOffset> uvOffsets;
    std::vector<SPMXMaterialOffset> materialOffsets;
};

struct SPMXRigidBody {
    std::string name;
    int32_t bone;
    uint8_t group;
    uint16_t mask;  // a set bit lets the body collide with that group
    uint8_t shape;  // 0 sphere, 1 box, 2 capsule
    float size[3];
    float position[3];
    float rotation[3];  // radians
    float mass;
    float linearDamping;
    float angularDamping;
    float restitution;
    float friction;
    uint8_t mode;  // 0 follows the bone, 1 simulated, 2 simulated with the bone's position
};

struct SPMXJoint {
    std::string name;
    uint8_t type;  // always 0, the spring six-degree-of-freedom joint
    int32_t rigidBodyA;
    int32_t rigidBodyB;
    float position[3];
    float rotation[3];
    float translationLowerLimit[3];
    float translationUpperLimit[3];
    float rotationLowerLimit[3];
    float rotationUpperLimit[3];
    float springTranslation[3];
    float springRotation[3];
};

class CPMXParser;

class CPMXData {
public:
    static constexpr std::string_view kForbiddenError =
        "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"
        "\x82\xCD\x8B\xD6\x8E\x7E\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
    static constexpr std::string_view kDDSError = "DDS file format is not supported.";

    CPMXData() = default;
    virtual ~CPMXData() = default;

    // Runs the usage-terms check of the file's folder, then reads and parses the file.
    bool Load(std::string_view path);
    // Parses a file image held by the caller; no folder check.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    void Clear();

    // True when the image starts with a PMX magic ("PMX " or "Pmx ").
    static bool IsPMXData(const uint8_t* data, size_t size);

    const std::vector<SPMXVertex>& GetVertices() const { return m_vertices; }
    const std::vector<int32_t>& GetFaceIndices() const { return m_faceIndices; }
    const std::vector<std::string>& GetTexturePaths() const { return m_texturePaths; }
    const std::vector<SPMXMaterial>& GetMaterials() const { return m_materials; }
    const std::vector<SPMXBone>& GetBones() const { return m_bones; }
    const std::vector<SPMXMorph>& GetMorphs() const { return m_morphs; }
    const std::vector<SPMXRigidBody>& GetRigidBodies() const { return m_rigidBodies; }
    const std::vector<SPMXJoint>& GetJoints() const { return m_joints; }
    const std::string& GetError() const { return m_error; }
    bool IsAdultUseForbidden() const { return m_isAdultUseForbidden; }

private:
    friend class CPMXParser;

    // Keeps the error text and the adult flag; a failed parse leaves no partial lists.
    bool Parse(const uint8_t* data, size_t size);
    void ClearLists();

    std::vector<SPMXVertex> m_vertices;
    std::vector<int32_t> m_faceIndices;
    std::vector<std::string> m_texturePaths;
    std::vector<SPMXMaterial> m_materials;
    std::vector<SPMXBone> m_bones;
    std::vector<SPMXMorph> m_morphs;
    std::vector<SPMXRigidBody> m_rigidBodies;
    std::vector<SPMXJoint> m_joints;
    std::string m_error;
    bool m_isAdultUseForbidden = false;
};

}  // namespace mmd
