/*
 * Builds a drawable model from a PMX, QXR or Metasequoia file, or from a plain triangle list, then
 * animates it and draws it material by material. Every loader starts with ClearModel and ends any
 * failure through FailLoad, which clears the model again but keeps the loaded motions. Each loader
 * fills the textures, the materials, one mesh per material holding that material's indices, a
 * packed vertex buffer, and an index buffer whose ranges CreateIndexBuffer records in the meshes.
 * PMX models also get a skeleton, morphs and optional physics. Per frame, ApplyMorphWeights and
 * Update set the morphs and pose, UpdateDevice writes the skinning palette and morphed vertices,
 * and Draw renders each pass.
 */
#include "model/PolyObject.h"

#include "model/MaterialFile.h"
#include "model/PolyMaterialSetting.h"
#include "model/PolyPhysics.h"

#include "foundation/FileSystem.h"
#include "foundation/NumberText.h"
#include "foundation/PathString.h"
#include "foundation/TextConvert.h"
#include "foundation/Trace.h"
#include "foundation/WorkerPool.h"
#include "graph/3DShader.h"
#include "graph/3DShaderManager.h"
#include "graph/DrawParam.h"
#include "graph/Graph.h"
#include "graph/IndexBuffer.h"
#include "graph/RenderParam.h"
#include "graph/ShaderParam.h"
#include "graph/StructuredBuffer.h"
#include "mmd/MQOObject.h"
#include "mmd/PMXData.h"
#include "mmd/QXRData.h"
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

using geometry::SMatrix4;
using geometry::SQuaternion;
using geometry::SVector3;

namespace {

// PMX drawing flags.
constexpr uint8_t kDrawDoubleSided = 0x01;
constexpr uint8_t kDrawSelfShadow = 0x08;
constexpr uint8_t kDrawEdge = 0x10;
constexpr uint8_t kDrawFlag20 = 0x20;

// Every PMX vertex is packed with this colour.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The bone the model's sound is positioned at: "頭" (head).
constexpr const char* kHeadBoneName = "\x93\xAA";

// Pixel-shader texture slots of a material.
constexpr int kSlotMain = 2;
constexpr int kSlotNormal = 3;
constexpr int kSlotHeight = 4;
constexpr int kSlotRoughness = 6;
constexpr int kSlotMetallic = 7;
constexpr int kSlotSphere = 8;
constexpr int kSlotToon = 9;
// Shared toon indices 0 to 9 pick the graph's toon textures 1 to 10 in BindMaterialTextures.
constexpr int kSharedToonCount = 10;

uint32_t FloatBits(float value)
{
    // Takes the float's bit pattern so floats and integers can share one uint32_t value array;
    // memcpy copies the bits without reading the float through an integer pointer.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void PushFloats(std::vector<uint32_t>& values, std::initializer_list<float> floats)
{
    for (float value : floats) values.push_back(FloatBits(value));
}

// The part of a vertex that every layout of CPolyVertexBuffer::MakeLayout(false, true, skinned)
// starts with: position, normal, texture coordinate, edge scale (then an unused float) and colour.
struct SPackedVertex {
    float position[3];
    float normal[3];
    float u;
    float v;
    float edgeScale;
    uint32_t colour;
};

// The values of a PMX or QXR model's vertices in that layout: what `pack` makes of each vertex,
// then, when skinned, its four bones, their weights and the vertex's own index.
template <class Vertex, class Pack>
std::vector<uint32_t> PackVertices(const std::vector<Vertex>& vertices,
                                   const std::vector<int32_t>& codes, bool skinned, Pack pack)
{
    std::vector<uint32_t> values;
    // Reserves the layout's value count for every vertex in the list.
    values.reserve(vertices.size() * CPolyVertexBuffer::GetStrideValues(codes));
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& vertex = vertices[i];
        const SPackedVertex packed = pack(vertex);
        // Ten floats, the last a zero filler, and then the colour make the eleven values every
        // vertex has; skinned vertices then add the bones listed in the vertex, four weights and
        // the vertex's index.
        PushFloats(values, {packed.position[0], packed.position[1], packed.position[2],
                            packed.normal[0], packed.normal[1], packed.normal[2], packed.u,
                            packed.v, packed.edgeScale, 0.0f});
        values.push_back(packed.colour);
        if (!skinned) continue;
        for (int32_t bone : vertex.bones) values.push_back(static_cast<uint32_t>(bone));
        PushFloats(values,
                   {vertex.weights[0], vertex.weights[1], vertex.weights[2], vertex.weights[3]});
        values.push_back(static_cast<uint32_t>(i));
    }
    return values;
}

// The internal path of a file the model names, relative to the model's folder.
std::string BesideModel(std::string_view modelPath, std::string_view name)
{
    // Whatever GetFolder returns, minus its trailing backslash, is joined to the name with one
    // backslash; a model path without a folder leaves the name unchanged.
    std::string folder = filesystem::RemoveTrailingBackslash(filesystem::GetFolder(modelPath));
    if (folder.empty()) return std::string(name);
    return folder + "\\" + std::string(name);
}

SMatrix4 ScaleMatrix(float scale)
{
    SMatrix4 matrix;
    // Only the three diagonal scale entries are set; the other entries keep whatever SMatrix4's
    // default construction gives them.
    matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = scale;
    return matrix;
}

}  // namespace

// A pose-locked bone's pose, kept by name across a reload.
struct CPolyObject::SSavedBonePose {
    std::string name;
    SQuaternion rotation;
    SVector3 translation;
};

// The palette has its full size from the start and is written from the empty skeleton, so it can
// be read before any model is loaded.
CPolyObject::CPolyObject() : m_skinningPalette(CPolySkeleton::kPaletteFloats, 0.0f)
{
    m_skeleton.WriteSkinningPalette(m_skinningPalette);
}

CPolyObject::~CPolyObject()
{
    Clear();
}

bool CPolyObject::Fail(std::string message)
{
    // Records the error without touching the model; used for failures after loading.
    m_errorText = std::move(message);
    return false;
}

// Leaves the model cleared, keeping the motions (they bind again at the next load).
bool CPolyObject::FailLoad(std::string message)
{
    // The message is moved out first because ClearModel empties m_errorText; it is written back
    // afterwards so the caller still sees it.
    std::string text = std::move(message);
    ClearModel();
    m_errorText = std::move(text);
    return false;
}

void CPolyObject::ClearModel()
{
    // The debug views go first because they were built from the skeleton and physics that are
    // cleared below.
    m_debugViews.Clear();
    if (m_physics != nullptr) m_physics->Clear();
    // The physics object comes from LoadPMX's caller; here it is cleared and the pointer dropped,
    // not destroyed.
    m_physics = nullptr;
    m_indexBuffer.reset();
    m_vertexBuffer.Clear();
    m_meshes.clear();
    m_materials.clear();
    m_textures.clear();
    // Detaching before the list is cleared leaves the weights holding no morph pointers into a
    // cleared list, and also releases the morphed vertex buffers.
    m_morphWeights.Attach(nullptr);
    m_morphList.Clear();
    m_skeleton.Clear();
    // Zeroed and then rewritten from the now empty skeleton, as the constructor does.
    std::fill(m_skinningPalette.begin(), m_skinningPalette.end(), 0.0f);
    m_skeleton.WriteSkinningPalette(m_skinningPalette);
    m_loadScale = 1.0f;
    m_drawingScale[0] = m_drawingScale[1] = 1.0f;
    m_adjustBoneMode = 1;
    m_path.clear();
    m_hasBones = false;
    m_isLoaded = false;
    m_isAdultUseForbidden = false;
    m_hasWater = m_hasMirror = false;
    m_waterMin = m_waterMax = m_mirrorMin = m_mirrorMax = {};
    // A mirror material of -1 means there is no mirror.
    m_mirrorMaterial = -1;
    m_mirrorFirstIndex = m_mirrorIndexCount = 0;
    m_errorText.clear();
}

void CPolyObject::Clear()
{
    // The current motion is dropped before RemoveAll because it points at a motion the manager
    // holds.
    m_currentMotion = nullptr;
    m_motionManager.RemoveAll();
    m_motionPath.clear();
    ClearModel();
}

// ---------------------------------------------------------------------------------------------
// Building from PMX

std::vector<CPolyObject::SSavedBonePose> CPolyObject::SaveLockedBonePoses() const
{
    std::vector<SSavedBonePose> saved;
    for (size_t i = 0; i < m_skeleton.GetBoneCount(); ++i) {
        const CPolyBone& bone = m_skeleton.GetBone(i);
        // Only pose-locked bones are kept, and they are kept by name because the reloaded model
        // may number its bones differently.
        if (bone.isPoseLocked)
            saved.push_back({bone.name, bone.localRotation, bone.localTranslation});
    }
    return saved;
}

void CPolyObject::RestoreBonePoses(const std::vector<SSavedBonePose>& saved)
{
    for (const SSavedBonePose& pose : saved) {
        CPolyBone* bone = m_skeleton.FindBone(pose.name);
        // Bones the new model lacks are skipped, and the bones that are found are locked again.
        if (bone == nullptr) continue;
        bone->localRotation = pose.rotation;
        bone->localTranslation = pose.translation;
        bone->isPoseLocked = 1;
    }
}

// Loads a PMX model in dependency order. Locked bone poses of the model being replaced carry over
// by name, and loadScale scales the positions, edge widths and morph offsets alike.
bool CPolyObject::LoadPMX(std::string_view path, bool withSkeleton, bool textureFlag,
                          float loadScale, bool shadowCasterDefault,
                          const std::vector<SettingEntry>& settingKeys, IPolyPhysics* physics,
                          graph::CGraph& graph)
{
    std::vector<SSavedBonePose> saved;
    // Poses are saved only while HasDeviceData holds, and before ClearModel destroys the old
    // skeleton.
    if (HasDeviceData()) saved = SaveLockedBonePoses();
    ClearModel();

    mmd::CPMXData data;
    if (!data.Load(path)) {
        // An empty reader message is replaced by a general reason, so the error text always gives
        // one.
        std::string reason =
            data.GetError().empty() ? "it cannot be read or is damaged" : data.GetError();
        return FailLoad("The model " + std::string(path) + " was not loaded: " + reason + ".");
    }
    m_isAdultUseForbidden = data.IsAdultUseForbidden();
    // hasBones decides whether the vertex layout is skinned; asking for a skeleton on a model with
    // no bones gives unskinned vertices.
    const bool hasBones = withSkeleton && !data.GetBones().empty();
    if (withSkeleton && data.GetBones().size() > CPolySkeleton::kMaxBones) {
        return FailLoad("The model has " + std::to_string(data.GetBones().size()) +
                        " bones; at most " + std::to_string(CPolySkeleton::kMaxBones) +
                        " are supported.");
    }
    // The index checks come before any step that slices the face list by the materials' index
    // counts.
    if (!CheckPMXIndices(data)) return false;

    std::vector<std::string> texturePaths;
    for (const std::string& name : data.GetTexturePaths()) {
        // An empty texture name keeps an empty slot, so the materials' texture indices still line
        // up with the PMX texture list.
        texturePaths.push_back(name.empty() ? std::string() : BesideModel(path, name));
    }
    if (!CreateTextures(texturePaths, textureFlag, graph)) return false;
    // Order matters from here: the material file writes into the materials, the meshes widen the
    // material bounds, and the material setting later reads those bounds for the water and mirror
    // boxes.
    if (!CreatePMXMaterials(data, loadScale, shadowCasterDefault)) return false;
    if (!ReadMaterialFile(path)) return false;
    if (!CreatePMXMeshes(data, loadScale)) return false;
    if (withSkeleton && !m_skeleton.BuildFromPMX(data.GetBones(), loadScale)) {
        return FailLoad("The bones of the model are unusable: " + m_skeleton.GetError());
    }
    if (!CreatePMXMorphs(data, loadScale, withSkeleton)) return false;
    if (physics != nullptr && withSkeleton) {
        // m_physics is set before Build so that a failed Build is cleared by FailLoad's
        // ClearModel.
        m_physics = physics;
        if (!physics->Build(data, loadScale, settingKeys, m_skeleton)) {
            return FailLoad("The rigid bodies of the model are unusable: " + physics->GetError());
        }
    }
    if (!ApplyMaterialSetting(settingKeys)) return false;
    // The index buffer follows the meshes because it records each mesh's first index, which
    // RecordMirrorRange reads later.
    if (!CreatePMXVertices(data, loadScale, hasBones, graph)) return false;
    if (!CreateIndexBuffer(graph)) return false;
    if (!ApplyAdjustBoneMode(settingKeys)) return false;
    // Motions survive ClearModel, so they are bound again here to the new bone names.
    m_motionManager.BindAll(m_skeleton.GetBoneNames());
    // Runs after the skeleton is built and the motions are bound, so the locked poses land on the
    // new bones.
    RestoreBonePoses(saved);
    // Scale entries are read last; they only set the drawing scale factors.
    if (!ApplyScaleKey(settingKeys)) return false;
    // The debug views are built from the finished skeleton and physics.
    if (!m_debugViews.Build(m_skeleton, m_physics, graph)) {
        return FailLoad("The debug views of the model cannot be created.");
    }

    // Needs CreateIndexBuffer to have run, because the mirror range copies a mesh's first index.
    RecordMirrorRange();
    m_loadScale = loadScale;
    m_hasBones = hasBones;
    m_isLoaded = true;
    m_path = path;
    // The palette is written from the new skeleton before the first draw.
    UpdateSkinningPalette();
    return true;
}

// Every face index names a vertex and the materials take no more indices than the faces hold,
// so that nothing drawn reads past the vertex data.
bool CPolyObject::CheckPMXIndices(const mmd::CPMXData& data)
{
    const size_t vertexCount = data.GetVertices().size();
    for (int32_t index : data.GetFaceIndices()) {
        // Negative and too-large indices are both rejected, and the message names the first bad
        // index.
        if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
            return FailLoad("A face of the model names the vertex " + std::to_string(index) +
                            " of " + std::to_string(vertexCount) + ".");
        }
    }
    size_t remaining = data.GetFaceIndices().size();
    for (const mmd::SPMXMaterial& material : data.GetMaterials()) {
        // Each material's count must be a whole number of triangles that fits in what earlier
        // materials left: with 9 indices and counts 6 and 6, the second material fails with 3
        // left. Indices past the last material are allowed and belong to no mesh.
        if (material.indexCount < 0 || material.indexCount % 3 != 0 ||
            static_cast<size_t>(material.indexCount) > remaining) {
            return FailLoad("The material " + material.name + " takes " +
                            std::to_string(material.indexCount) + " face indices, but " +
                            std::to_string(remaining) + " are left.");
        }
        remaining -= static_cast<size_t>(material.indexCount);
    }
    return true;
}

bool CPolyObject::CreateTextures(const std::vector<std::string>& fullPaths, bool textureFlag,
                                 graph::CGraph& graph)
{
    m_textures.clear();
    m_textures.reserve(fullPaths.size());
    for (const std::string& path : fullPaths) {
        // One slot per path keeps texture indices aligned, and empty paths get a null slot.
        m_textures.push_back(path.empty() ? nullptr : std::make_unique<CPolyTexture>());
    }
    // Decoding is most of a model's load and needs no device.
    auto decode = [&](size_t i) {
        // Each call writes only slot i, and all slots are allocated before the workers start.
        if (m_textures[i]) m_textures[i]->Decode(fullPaths[i]);
    };
    if (m_workerPool != nullptr) {
        m_workerPool->ParallelFor(fullPaths.size(), decode);
    } else {
        for (size_t i = 0; i < fullPaths.size(); ++i) decode(i);
    }
    // Device objects are created on the calling thread after all decoding has finished; the first
    // failure ends the load.
    for (const std::unique_ptr<CPolyTexture>& texture : m_textures) {
        if (texture && !texture->CreateOnDevice(textureFlag, graph)) {
            return FailLoad(texture->GetError());
        }
    }
    return true;
}

// Copies each PMX material's colours and turns its drawing flags into booleans. It cannot fail;
// the bool return matches the other load steps.
bool CPolyObject::CreatePMXMaterials(const mmd::CPMXData& data, float loadScale,
                                     bool shadowCasterDefault)
{
    const std::vector<mmd::SPMXMaterial>& records = data.GetMaterials();
    m_materials.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const mmd::SPMXMaterial& record = records[i];
        auto material = std::make_unique<CPolyMaterial>();
        // A material's number is its PMX index, which mesh building and the material morph lookup
        // use.
        material->number = static_cast<int32_t>(i);
        material->name = record.name;
        material->textureIndex = record.textureIndex;
        material->sphereTextureIndex = record.sphereTextureIndex;
        std::copy(record.diffuse, record.diffuse + 4, material->diffuse);
        std::copy(record.specular, record.specular + 3, material->specular);
        material->specularPower = record.specularPower;
        std::copy(record.ambient, record.ambient + 3, material->ambient);
        std::copy(record.edgeColor, record.edgeColor + 4, material->edgeColour);
        // Edge width is zero unless the PMX edge flag is set, and it follows the load scale:
        // loadScale 0.1 and edge size 1 give 0.1 × kEdgeWidthScale.
        material->edgeWidth = (record.drawFlags & kDrawEdge) != 0
                                  ? loadScale * record.edgeSize * CPolyMaterial::kEdgeWidthScale
                                  : 0.0f;
        material->isDoubleSided = (record.drawFlags & kDrawDoubleSided) != 0;
        material->hasSelfShadow = (record.drawFlags & kDrawSelfShadow) != 0;
        material->flag20 = (record.drawFlags & kDrawFlag20) != 0;
        // Sphere modes above 2 fall back to 0.
        material->sphereMode = record.sphereMode <= 2 ? record.sphereMode : 0;
        material->toonFlag = record.toonFlag;
        material->toonIndex = record.toonReference;
        material->isShadowCaster = shadowCasterDefault ? 1 : 0;
        m_materials.push_back(std::move(material));
    }
    return true;
}

bool CPolyObject::ReadMaterialFile(std::string_view path)
{
    CMaterialFile file;
    if (!file.Load(path)) return FailLoad(file.GetError());
    // Extra file entries are ignored, and materials beyond the file keep their normal rate.
    const size_t count = std::min(file.normalRates.size(), m_materials.size());
    for (size_t i = 0; i < count; ++i) m_materials[i]->normalRate = file.normalRates[i];
    return true;
}

bool CPolyObject::CreatePMXMeshes(const mmd::CPMXData& data, float loadScale)
{
    const std::vector<int32_t>& faces = data.GetFaceIndices();
    const std::vector<mmd::SPMXVertex>& vertices = data.GetVertices();
    // Materials take consecutive slices of the face list in material order; CheckPMXIndices has
    // already checked that the slices stay inside it.
    size_t next = 0;
    for (auto& material : m_materials) {
        auto mesh = std::make_unique<CPolyMesh>();
        mesh->materialIndex = material->number;
        const size_t count = static_cast<size_t>(data.GetMaterials()[material->number].indexCount);
        mesh->indices.assign(faces.begin() + next, faces.begin() + next + count);
        next += count;
        for (int32_t index : mesh->indices) {
            const float* p = vertices[index].position;
            // Bounds are widened with load-scaled positions, the same scaling the vertex buffer
            // uses.
            const float scaled[3] = {p[0] * loadScale, p[1] * loadScale, p[2] * loadScale};
            material->Widen(scaled);
        }
        m_meshes.push_back(std::move(mesh));
    }
    return true;
}

bool CPolyObject::CreatePMXMorphs(const mmd::CPMXData& data, float loadScale, bool withSkeleton)
{
    // Without a skeleton the list sees zero bones, so every bone offset is dropped.
    const size_t boneCount = withSkeleton ? data.GetBones().size() : 0;
    if (!m_morphList.Build(data.GetMorphs(), data.GetVertices().size(), boneCount,
                           data.GetMaterials().size(), loadScale)) {
        return FailLoad("The morphs of the model are unusable: " + m_morphList.GetError());
    }
    // Attaching after a successful Build gives the weight list one entry per morph.
    m_morphWeights.Attach(&m_morphList);
    return true;
}

bool CPolyObject::ApplyMaterialSetting(const std::vector<SettingEntry>& settingKeys)
{
    CPolyMaterialSetting setting;
    if (!setting.Apply(settingKeys, m_materials)) return FailLoad(setting.GetError());
    // Bounds are computed after the setting is applied, from the water and mirror flags and the
    // water height it gives.
    ComputeWaterAndMirrorBounds(setting.GetWaterHeight());
    return true;
}

// The union of the water materials' boxes, each with its top lowered by the water height, and
// the plain union of the mirror materials' boxes.
void CPolyObject::ComputeWaterAndMirrorBounds(float waterHeight)
{
    SVector3 waterMin{FLT_MAX, FLT_MAX, FLT_MAX}, waterMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    SVector3 mirrorMin = waterMin, mirrorMax = waterMax;
    m_hasWater = m_hasMirror = false;
    for (size_t i = 0; i < m_materials.size(); ++i) {
        const CPolyMaterial& material = *m_materials[i];
        if (material.isWater) {
            // Example: a top at 10 and a water height of 2 give lowered = 8, and the y range
            // covers both values; a negative height raises lowered above the top and so extends
            // the maximum.
            const float lowered = material.boundsMax[1] - waterHeight;
            waterMin = {std::min(waterMin.x, material.boundsMin[0]),
                        std::min(waterMin.y, std::min(material.boundsMin[1], lowered)),
                        std::min(waterMin.z, material.boundsMin[2])};
            waterMax = {std::max(waterMax.x, material.boundsMax[0]),
                        std::max(waterMax.y, std::max(lowered, material.boundsMax[1])),
                        std::max(waterMax.z, material.boundsMax[2])};
            m_hasWater = true;
        }
        if (material.isMirror) {
            mirrorMin = {std::min(mirrorMin.x, material.boundsMin[0]),
                         std::min(mirrorMin.y, material.boundsMin[1]),
                         std::min(mirrorMin.z, material.boundsMin[2])};
            mirrorMax = {std::max(mirrorMax.x, material.boundsMax[0]),
                         std::max(mirrorMax.y, material.boundsMax[1]),
                         std::max(mirrorMax.z, material.boundsMax[2])};
            m_hasMirror = true;
            // With several mirror materials, the index of the last one is kept.
            m_mirrorMaterial = static_cast<int32_t>(i);
        }
    }
    // When nothing is found, the boxes keep the values ClearModel set.
    if (m_hasWater) m_waterMin = waterMin, m_waterMax = waterMax;
    if (m_hasMirror) m_mirrorMin = mirrorMin, m_mirrorMax = mirrorMax;
}

bool CPolyObject::CreatePMXVertices(const mmd::CPMXData& data, float loadScale, bool hasBones,
                                    graph::CGraph& graph)
{
    const std::vector<mmd::SPMXVertex>& vertices = data.GetVertices();
    // A model with no vertices leaves the vertex buffer empty, and the load goes on.
    if (vertices.empty()) return true;  // nothing to draw or pose
    std::vector<int32_t> codes = CPolyVertexBuffer::MakeLayout(false, true, hasBones);
    std::vector<uint32_t> values =
        PackVertices(vertices, codes, hasBones, [loadScale](const mmd::SPMXVertex& vertex) {
            return SPackedVertex{{vertex.position[0] * loadScale, vertex.position[1] * loadScale,
                                  vertex.position[2] * loadScale},
                                 {vertex.normal[0], vertex.normal[1], vertex.normal[2]},
                                 vertex.u,
                                 vertex.v,
                                 vertex.edgeScale,
                                 kOpaqueWhite};
        });
    if (!m_vertexBuffer.Create(std::move(codes), std::move(values), graph)) {
        return FailLoad("The vertex buffer of the model cannot be created.");
    }
    return true;
}

bool CPolyObject::CreateIndexBuffer(graph::CGraph& graph)
{
    std::vector<uint32_t> indices;
    size_t total = 0;
    for (const auto& mesh : m_meshes) total += mesh->indices.size();
    indices.reserve(total);
    for (auto& mesh : m_meshes) {
        // Every mesh, empty or not, gets the offset of its slice: meshes of 6 and 3 indices start
        // at 0 and 6, and the buffer holds 9 × 4 = 36 bytes.
        mesh->firstIndex = static_cast<uint32_t>(indices.size());
        for (int32_t index : mesh->indices) indices.push_back(static_cast<uint32_t>(index));
    }
    // A model with no indices gets no index buffer, and Draw then draws nothing.
    if (indices.empty()) return true;  // nothing to draw, nothing to create
    auto buffer = std::make_unique<graph::CIndexBuffer>(&graph);
    if (!buffer->Create(indices.data(), static_cast<uint32_t>(indices.size() * 4))) {
        return FailLoad("The index buffer of the model cannot be created.");
    }
    m_indexBuffer = std::move(buffer);
    return true;
}

// The index range of the last mirror material, for drawing the mirror's plane.
void CPolyObject::RecordMirrorRange()
{
    if (!m_hasMirror) return;
    // In every loader, mesh i is drawn with material i, so the mirror material's index also picks
    // out its mesh.
    const CPolyMesh& mesh = *m_meshes[static_cast<size_t>(m_mirrorMaterial)];
    m_mirrorFirstIndex = mesh.firstIndex;
    m_mirrorIndexCount = static_cast<uint32_t>(mesh.indices.size());
}

bool CPolyObject::ApplyAdjustBoneMode(const std::vector<SettingEntry>& settingKeys)
{
    int32_t mode = 1;
    for (const SettingEntry& entry : settingKeys) {
        // Every AdjustBoneMode entry is checked and the last one wins; the default of 1 is applied
        // even without an entry, which also passes it to the physics.
        if (entry.key != "AdjustBoneMode") continue;
        if (entry.values.size() != 1 || !text::ParseInt(entry.values[0], mode)) {
            return FailLoad("The setting \"AdjustBoneMode\" must be one integer.");
        }
    }
    SetAdjustBoneMode(mode);
    return true;
}

// "Scale": a value above 1 sets the first drawing factor, 1 or less the second; a value that
// does not parse is ignored.
bool CPolyObject::ApplyScaleKey(const std::vector<SettingEntry>& settingKeys)
{
    for (const SettingEntry& entry : settingKeys) {
        if (entry.key != "Scale") continue;
        if (entry.values.size() != 1) return FailLoad("The setting \"Scale\" must be one value.");
        float scale = 0.0f;
        // Example: 1.5 sets the enlargement factor and 0.8 the reduction factor; two entries can
        // set both.
        if (!text::ParseFloat(entry.values[0], scale)) continue;
        m_drawingScale[scale > 1.0f ? 0 : 1] = scale;
    }
    return true;
}

void CPolyObject::SetDrawingScaleFactors(float enlargement, float reduction)
{
    m_drawingScale[0] = enlargement;
    m_drawingScale[1] = reduction;
}

bool CPolyObject::SetManualBonePose(std::string_view name, const SQuaternion& rotation,
                                    const SVector3& translation)
{
    CPolyBone* bone = m_skeleton.FindBone(name);
    if (bone == nullptr) return false;
    bone->localRotation = rotation;
    bone->localTranslation = translation;
    // The lock lets the pose survive a reload through SaveLockedBonePoses.
    bone->isPoseLocked = 1;
    return true;
}

bool CPolyObject::SaveMaterialFile() const
{
    // A model built from triangles has no path, so it is not saved.
    if (m_path.empty()) return false;
    CMaterialFile file;
    // Writes one rate per material in material order, the order ReadMaterialFile reads them back
    // in.
    for (const auto& material : m_materials) file.normalRates.push_back(material->normalRate);
    return file.Save(m_path);
}

// ---------------------------------------------------------------------------------------------
// Building from QXR and MQO

bool CPolyObject::LoadQXR(std::string_view path, bool mirror, bool textureFlag,
                          graph::CGraph& graph)
{
    // A QXR model gets no morphs, physics or material setting; when mirror is set, it is flipped
    // in x while loading.
    ClearModel();
    mmd::CQXRData data;
    if (!data.Load(path)) {
        return FailLoad("The model " + std::string(path) + " is not a readable QXR file.");
    }
    std::vector<std::string> texturePaths;
    for (const std::string& name : data.GetTextureNames()) {
        // QXR texture names carry no extension, so ".qxp" is appended and the file is looked for
        // beside the model.
        texturePaths.push_back(BesideModel(path, name + ".qxp"));
    }
    if (!CreateTextures(texturePaths, textureFlag, graph)) return false;
    for (const std::string& name : data.GetTextureNames()) {
        auto material = std::make_unique<CPolyMaterial>();
        material->number = static_cast<int32_t>(m_materials.size());
        material->name = name;
        // Material i uses texture i.
        material->textureIndex = material->number;
        m_materials.push_back(std::move(material));
    }
    // The skeleton comes first because vertex packing reads the bone count.
    if (!BuildQXRSkeleton(data, mirror)) return false;
    if (!CreateQXRVertices(data, mirror, graph)) return false;
    if (!CreateQXRMeshes(data, mirror)) return false;
    if (!CreateIndexBuffer(graph)) return false;
    // QXR vertices are always packed skinned, so bones are marked as present even for a skeleton
    // with no bones.
    m_hasBones = true;
    m_isLoaded = true;
    m_path = path;
    UpdateSkinningPalette();
    return true;
}

// Each bone's stored rotation is its extra rotation; its offset is its position minus the
// parent's.
bool CPolyObject::BuildQXRSkeleton(const mmd::CQXRData& data, bool mirror)
{
    const std::vector<mmd::SQXRBone>& records = data.GetBones();
    if (records.size() > CPolySkeleton::kMaxBones) {
        return FailLoad("The model has " + std::to_string(records.size()) + " bones; at most " +
                        std::to_string(CPolySkeleton::kMaxBones) + " are supported.");
    }
    std::vector<std::unique_ptr<CPolyBone>> bones;
    for (size_t i = 0; i < records.size(); ++i) {
        const mmd::SQXRBone& record = records[i];
        auto bone = std::make_unique<CPolyBone>();
        bone->index = static_cast<int32_t>(i);
        bone->name = record.name;
        bone->parent = record.parent;
        // Mirroring negates the x of each bind position, while each rotation keeps components 0
        // and 3 and negates components 1 and 2.
        const float sign = mirror ? -1.0f : 1.0f;
        bone->bindPosition = {record.position[0] * sign, record.position[1], record.position[2]};
        bone->extraRotation = {record.rotation[0], record.rotation[1] * sign,
                               record.rotation[2] * sign, record.rotation[3]};
        bones.push_back(std::move(bone));
    }
    for (auto& bone : bones) {
        // A parent index outside the list makes the bone a root, with its bind position as its
        // offset.
        const bool hasParent =
            bone->parent >= 0 && static_cast<size_t>(bone->parent) < bones.size();
        bone->offsetFromParent =
            hasParent ? bone->bindPosition - bones[bone->parent]->bindPosition : bone->bindPosition;
    }
    if (!m_skeleton.Build(std::move(bones))) {
        return FailLoad("The bones of the model are unusable: " + m_skeleton.GetError());
    }
    return true;
}

bool CPolyObject::CreateQXRVertices(const mmd::CQXRData& data, bool mirror, graph::CGraph& graph)
{
    const std::vector<mmd::SQXRVertex>& vertices = data.GetVertices();
    if (vertices.empty()) return true;
    const int boneCount = static_cast<int>(m_skeleton.GetBoneCount());
    std::vector<int32_t> codes = CPolyVertexBuffer::MakeLayout(false, true, true);
    // Mirroring negates the x of positions and normals, matching BuildQXRSkeleton; QXR vertices
    // get an edge scale of 0 and a colour of 0.
    const float sign = mirror ? -1.0f : 1.0f;
    std::vector<uint32_t> values =
        PackVertices(vertices, codes, true, [sign, boneCount](const mmd::SQXRVertex& vertex) {
            for (int32_t bone : vertex.bones) {
                if (bone < 0 || bone >= boneCount) TraceLine("%d %d\n", bone, boneCount);
            }
            return SPackedVertex{
                {vertex.position[0] * sign, vertex.position[1], vertex.position[2]},
                {vertex.normal[0] * sign, vertex.normal[1], vertex.normal[2]},
                vertex.u,
                vertex.v,
                0.0f,
                0};
        });
    if (!m_vertexBuffer.Create(std::move(codes), std::move(values), graph)) {
        return FailLoad("The vertex buffer of the model cannot be created.");
    }
    return true;
}

// Mesh i is drawn with material i; mirrored triangles swap their first and third corner so that
// they keep facing outwards.
bool CPolyObject::CreateQXRMeshes(const mmd::CQXRData& data, bool mirror)
{
    const std::vector<mmd::SQXRVertex>& vertices = data.GetVertices();
    const std::vector<mmd::SQXRMesh>& meshes = data.GetMeshes();
    // More meshes than materials fails the load; fewer meshes leave the remaining materials with
    // empty meshes.
    if (meshes.size() > m_materials.size()) {
        return FailLoad("The model has " + std::to_string(meshes.size()) + " meshes but " +
                        std::to_string(m_materials.size()) + " materials.");
    }
    for (size_t i = 0; i < m_materials.size(); ++i) {
        auto mesh = std::make_unique<CPolyMesh>();
        mesh->materialIndex = static_cast<int32_t>(i);
        if (i < meshes.size()) {
            for (const mmd::SQXRTriangle& triangle : meshes[i].triangles) {
                int32_t corners[3] = {triangle.vertices[0], triangle.vertices[1],
                                      triangle.vertices[2]};
                // Swapping corners 0 and 2 reverses the winding that the x flip inverted: (4, 5,
                // 6) becomes (6, 5, 4).
                if (mirror) std::swap(corners[0], corners[2]);
                for (int32_t corner : corners) {
                    if (corner < 0 || static_cast<size_t>(corner) >= vertices.size()) {
                        return FailLoad("A triangle of the model names the vertex " +
                                        std::to_string(corner) + " of " +
                                        std::to_string(vertices.size()) + ".");
                    }
                    const float* p = vertices[corner].position;
                    // Bounds use the mirrored x, the same as the vertex buffer.
                    const float position[3] = {mirror ? -p[0] : p[0], p[1], p[2]};
                    m_materials[i]->Widen(position);
                    mesh->indices.push_back(corner);
                }
            }
        }
        m_meshes.push_back(std::move(mesh));
    }
    return true;
}

bool CPolyObject::LoadMQO(std::string_view path, bool textureFlag,
                          const std::vector<SettingEntry>& settingKeys, graph::CGraph& graph)
{
    // The document must list at least one material, but it may have no vertices.
    ClearModel();
    mmd::CMQOObject document;
    if (!document.Load(path)) {
        return FailLoad("The document " + std::string(path) +
                        " is not a readable Metasequoia document.");
    }
    const std::vector<mmd::SMQOMaterial>& materials = document.GetMaterials();
    if (materials.empty())
        return FailLoad("The document " + std::string(path) + " has no materials.");
    std::vector<std::string> texturePaths;
    for (const mmd::SMQOMaterial& record : materials) {
        texturePaths.push_back(record.texture.empty() ? std::string()
                                                      : BesideModel(path, record.texture));
    }
    if (!CreateTextures(texturePaths, textureFlag, graph)) return false;
    bool hasTangents = false;
    for (size_t i = 0; i < materials.size(); ++i) {
        const mmd::SMQOMaterial& record = materials[i];
        auto material = std::make_unique<CPolyMaterial>();
        // Material i uses texture i and mesh i; CreateMQOVertices fills the meshes later.
        material->number = material->textureIndex = static_cast<int32_t>(i);
        material->name = record.name;
        material->ambient[0] = material->ambient[1] = material->ambient[2] = record.ambient;
        // One material with a normal map switches the whole vertex buffer to a layout with
        // tangents.
        hasTangents = hasTangents || (m_textures[i] && m_textures[i]->GetNormal() != nullptr);
        m_materials.push_back(std::move(material));
        auto mesh = std::make_unique<CPolyMesh>();
        mesh->materialIndex = static_cast<int32_t>(i);
        m_meshes.push_back(std::move(mesh));
    }
    if (!CreateMQOVertices(document, hasTangents, graph)) return false;
    if (!CreateIndexBuffer(graph)) return false;
    if (!ApplyMaterialSetting(settingKeys)) return false;
    RecordMirrorRange();
    m_isLoaded = true;
    m_path = path;
    return true;
}

bool CPolyObject::CreateFromTriangles(const std::vector<SPlainVertex>& vertices,
                                      const std::vector<uint32_t>& indices, graph::CGraph& graph)
{
    ClearModel();
    // Example: 4 vertices with indices 0 1 2 0 2 3 form two triangles, while an index of 4 fails
    // below.
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0)
        return FailLoad("The mesh has no triangles.");
    auto material = std::make_unique<CPolyMaterial>();
    auto mesh = std::make_unique<CPolyMesh>();
    mesh->materialIndex = 0;
    for (uint32_t index : indices) {
        if (index >= vertices.size()) return FailLoad("A triangle of the mesh names no vertex.");
        // The single material's bounds cover every indexed vertex, unscaled.
        material->Widen(vertices[index].position);
        mesh->indices.push_back(static_cast<int32_t>(index));
    }
    std::vector<uint32_t> values;
    for (const SPlainVertex& vertex : vertices) {
        const float(&p)[3] = vertex.position;
        const float(&n)[3] = vertex.normal;
        // Each vertex gets eight floats and a white colour, in the unskinned layout without
        // tangents.
        PushFloats(values, {p[0], p[1], p[2], n[0], n[1], n[2], vertex.textureCoordinate[0],
                            vertex.textureCoordinate[1]});
        values.push_back(0xFFFFFFFFu);  // white
    }
    m_materials.push_back(std::move(material));
    m_meshes.push_back(std::move(mesh));
    if (!m_vertexBuffer.Create(CPolyVertexBuffer::MakeLayout(false, false, false),
                               std::move(values), graph)) {
        return FailLoad("The vertex buffer of the model cannot be created.");
    }
    if (!CreateIndexBuffer(graph)) return false;
    // No material setting was applied, so no mirror is recorded.
    RecordMirrorRange();
    m_isLoaded = true;
    return true;
}

namespace {

// Per object vertex the unit sum of the tangents of the triangles that use it.
std::vector<SVector3> MakeMQOTangents(const mmd::SMQOObject& object)
{
    std::vector<SVector3> sums(object.vertices.size());
    for (const mmd::SMQOTriangle& triangle : object.triangles) {
        auto position = [&](int corner) {
            const float* p = object.vertices[triangle.vertices[corner]].position;
            return SVector3{p[0], p[1], p[2]};
        };
        const SVector3 a = position(0), b = position(1), c = position(2);
        // uv[0..2] hold the corners' u and uv[3..5] their v, the same order CreateMQOVertices
        // packs them in.
        const float va = triangle.uv[3], vb = triangle.uv[4], vc = triangle.uv[5];
        // The tangent comes from how v changes along the edges ab and ac; a zero result is
        // replaced by +x.
        SVector3 tangent = (c - a) * (va - vb) + (b - a) * (vc - va);
        if (tangent.x == 0.0f && tangent.y == 0.0f && tangent.z == 0.0f) {
            tangent = {1.0f, 0.0f, 0.0f};
        } else {
            tangent = geometry::Normalize(tangent);
        }
        // Vertices shared by several triangles sum their tangents, and the sums are normalized
        // once every triangle has been added.
        for (int32_t vertex : triangle.vertices) sums[vertex] = sums[vertex] + tangent;
    }
    for (SVector3& sum : sums) sum = geometry::Normalize(sum);
    return sums;
}

}  // namespace

// Every triangle corner becomes a vertex of its own; triangles without a listed material are
// left out of every mesh.
bool CPolyObject::CreateMQOVertices(const mmd::CMQOObject& document, bool hasTangents,
                                    graph::CGraph& graph)
{
    // Packs positions, normals, optional tangents, texture coordinates and a colour for each
    // corner, in an unskinned layout.
    std::vector<int32_t> codes = CPolyVertexBuffer::MakeLayout(hasTangents, false, false);
    std::vector<uint32_t> values;
    uint32_t vertexCount = 0;
    for (const mmd::SMQOObject& object : document.GetObjects()) {
        std::vector<SVector3> tangents;
        if (hasTangents) tangents = MakeMQOTangents(object);
        for (const mmd::SMQOTriangle& triangle : object.triangles) {
            // A triangle whose material is out of range adds no vertices and no indices.
            if (triangle.material < 0 ||
                static_cast<size_t>(triangle.material) >= m_materials.size()) {
                continue;
            }
            CPolyMaterial& material = *m_materials[triangle.material];
            CPolyMesh& mesh = *m_meshes[triangle.material];
            for (int corner = 0; corner < 3; ++corner) {
                const int32_t vertex = triangle.vertices[corner];
                const float(&p)[3] = object.vertices[vertex].position;
                const float* n = triangle.normals[corner];
                PushFloats(values, {p[0], p[1], p[2], n[0], n[1], n[2]});
                if (hasTangents)
                    PushFloats(values,
                               {tangents[vertex].x, tangents[vertex].y, tangents[vertex].z});
                PushFloats(values, {triangle.uv[corner], triangle.uv[3 + corner]});
                values.push_back(triangle.colors[corner]);
                material.Widen(p);
                // The running count lets indices continue across objects, and each corner becomes
                // a vertex of its own.
                mesh.indices.push_back(static_cast<int32_t>(vertexCount++));
            }
        }
    }
    // When no triangle is kept, there is no vertex buffer, and the empty meshes draw nothing.
    if (values.empty()) return true;  // nothing to draw
    if (!m_vertexBuffer.Create(std::move(codes), std::move(values), graph)) {
        return FailLoad("The vertex buffer of the model cannot be created.");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Animation

void CPolyObject::Update(float milliseconds, int morphMode)
{
    if (!HasDeviceData()) return;
    CPolyMotion* motion = m_currentMotion;
    // Motion morphs add to the lists that ApplyMorphWeights started this frame, and they must be
    // applied before UpdatePose reads the active bone morphs.
    m_morphWeights.ApplyMotionMorphs(motion, morphMode);
    m_skeleton.UpdatePose(motion, m_loadScale, m_morphWeights.GetActiveBoneMorphs());
    // The blend advances only while one is running, after this frame's pose.
    if (m_skeleton.IsBlending()) m_skeleton.AdvanceMotionBlend(milliseconds);
}

void CPolyObject::UpdateSkinningPalette()
{
    m_skeleton.WriteSkinningPalette(m_skinningPalette);
}

bool CPolyObject::UpdateDevice(int morphMode, graph::CGraph& graph,
                               sound::CSoundDevice* soundDevice)
{
    // The palette is written first, even when there is no device data.
    UpdateSkinningPalette();
    bool isUpdated = true;
    if (HasDeviceData()) {
        const std::vector<uint32_t>& values = m_vertexBuffer.GetValues();
        // The base vertices are the packed values of the vertex buffer viewed as bytes, with its
        // stride and vertex count.
        const SBaseVertices base{reinterpret_cast<const uint8_t*>(values.data()),
                                 m_vertexBuffer.GetStrideBytes(), m_vertexBuffer.GetVertexCount()};
        if (!m_morphWeights.UpdateVertices(morphMode, &graph, base)) {
            // A morph failure is recorded, but the remaining steps still run; the return value
            // tells whether any step failed.
            isUpdated = Fail(m_morphWeights.GetError());
        }
    }
    // A screen that shows nothing this frame keeps its last picture; nothing else depends on it.
    for (const auto& material : m_materials) material->UpdateDisplayScreen(graph);
    // Computed once and shared by the debug views and the 3D sound.
    const SVector3 soundPosition = GetSoundPosition();
    if (!m_debugViews.Update(m_skeleton, m_physics, soundPosition)) {
        isUpdated = Fail("The bone view of the model cannot be updated.");
    }
    // Only a 3D music track of the current motion follows the head position.
    if (soundDevice != nullptr && m_currentMotion != nullptr &&
        m_currentMotion->GetMusic() != nullptr && m_currentMotion->GetMusic()->Is3D()) {
        m_currentMotion->GetMusic()->Apply3D({soundPosition.x, soundPosition.y, soundPosition.z},
                                             *soundDevice);
    }
    return isUpdated;
}

void CPolyObject::ApplyMorph(std::string_view name, float weight)
{
    m_morphWeights.ApplyMorph(name, weight);
}

void CPolyObject::SetMorphWeight(std::string_view name, float weight)
{
    m_morphWeights.SetMorphWeight(name, weight);
}

void CPolyObject::ResetVowelMorphs()
{
    m_morphWeights.ResetVowelMorphs();
}

void CPolyObject::ApplyMorphWeights()
{
    m_morphWeights.ClearActiveMorphs();
    m_morphWeights.ApplyWeightList();
}

// The head bone's world position through the scaled placement; the model's origin without one.
SVector3 CPolyObject::GetSoundPosition() const
{
    const CPolyBone* head = m_skeleton.FindBone(kHeadBoneName);
    const SVector3 local = head != nullptr ? head->GetWorldPosition() : SVector3{};
    return geometry::TransformCoord(local, GetWorldMatrix());
}

SMatrix4 CPolyObject::GetWorldMatrix() const
{
    // This is the same matrix Draw uses, so sound and drawing share the placement and the drawing
    // scale.
    return geometry::Multiply(ScaleMatrix(GetDrawingScale()), m_placement);
}

bool CPolyObject::SetMotion(std::string_view path, sound::CSoundDevice* soundDevice)
{
    // An empty path removes every motion, yet still starts a blend.
    if (path.empty()) {
        m_currentMotion = nullptr;
        m_motionManager.RemoveAll();
        m_motionPath.clear();
        StartMotionBlend();
        return true;
    }
    // The current motion is dropped before loading because the load may replace the motion it
    // points to.
    m_currentMotion = nullptr;
    if (!m_motionManager.Load("", path, true, m_skeleton.GetBoneNames(), soundDevice)) {
        // A failed load removes every motion, not only the new one.
        m_errorText = m_motionManager.GetError();
        m_motionManager.RemoveAll();
        m_motionPath.clear();
        return false;
    }
    // The new motion starts playing at once, with a blend.
    m_currentMotion = m_motionManager.Find("");
    m_currentMotion->SetPlaying(true);
    StartMotionBlend();
    m_motionPath = path;
    return true;
}

bool CPolyObject::ChangeMotion(std::string_view name)
{
    CPolyMotion* motion = m_motionManager.Find(name);
    if (motion == nullptr) return false;
    m_currentMotion = motion;
    // Changing motion restarts it from time 0 and starts a blend.
    m_currentMotion->SetTime(0.0);
    m_currentMotion->SetPlaying(true);
    StartMotionBlend();
    return true;
}

void CPolyObject::StartMotionBlend()
{
    m_skeleton.StartMotionBlend();
}

void CPolyObject::SetPlacement(const SMatrix4& world)
{
    m_placement = world;
    // The physics receives every placement change too.
    if (m_physics != nullptr) m_physics->SetPlacement(world);
}

void CPolyObject::ResetPhysics()
{
    if (m_physics != nullptr) m_physics->ResetPhysics();
}

void CPolyObject::ApplyPhysicsToBones()
{
    if (m_physics != nullptr) m_physics->ApplyPhysicsToBones(m_skeleton, m_placement);
}

void CPolyObject::SetAdjustBoneMode(int mode)
{
    m_adjustBoneMode = mode;
    if (m_physics != nullptr) m_physics->SetAdjustBoneMode(mode);
}

bool CPolyObject::IsAdultUseForbidden() const
{
    // Forbidden when either the model or the motion manager reports it.
    return m_isAdultUseForbidden || m_motionManager.IsAdultUseForbidden();
}

// ---------------------------------------------------------------------------------------------
// Drawing

CPolyTexture* CPolyObject::GetTexture(int32_t index) const
{
    // Out-of-range indices, -1 included, give null, so callers only need to check for null.
    if (index < 0 || static_cast<size_t>(index) >= m_textures.size()) return nullptr;
    return m_textures[index].get();
}

bool CPolyObject::Draw(const SPolyDrawPass& pass, graph::CGraph& graph)
{
    // Nothing loaded or nothing to draw counts as success; only a pass without a shader manager or
    // render parameters fails.
    if (!m_isLoaded || !HasDeviceData() || m_indexBuffer == nullptr) return true;
    if (pass.shaderManager == nullptr || pass.renderParam == nullptr) return false;
    const SMatrix4 world = GetWorldMatrix();
    bool isDeviceMorphed = false;
    // isDeviceMorphed tells shader selection whether the vertices come from the device path's
    // buffer.
    if (!BindVertexSource(isDeviceMorphed) || !m_indexBuffer->Bind()) return false;

    bool isDrawn = true;
    for (const auto& mesh : m_meshes) {
        const CPolyMaterial& material = *m_materials[mesh->materialIndex];
        // The first material failure stops this loop and also skips the edge pass.
        if (!DrawMaterial(pass, material, *mesh, false, isDeviceMorphed, &world.m[0][0], graph)) {
            isDrawn = false;
            break;
        }
    }
    // Edges are drawn only in the translucent colour pass with outlines enabled, once every mesh
    // has had its own draw.
    const bool hasEdgePass =
        pass.isOutlineEnabled && pass.pass == EPolyPass::Colour && pass.translucent == 1;
    for (size_t i = 0; isDrawn && hasEdgePass && i < m_meshes.size(); ++i) {
        const CPolyMesh& mesh = *m_meshes[i];
        isDrawn = DrawMaterial(pass, *m_materials[mesh.materialIndex], mesh, true, isDeviceMorphed,
                               &world.m[0][0], graph);
    }
    // Materials change the rasterizer state, so the default is restored for whatever draws next.
    graph.SetRasterizerState(graph::kRasterizerDefault);
    return isDrawn && m_debugViews.Draw(pass, world, graph);
}

bool CPolyObject::BindVertexSource(bool& isDeviceMorphed) const
{
    isDeviceMorphed = false;
    // The CPU path's buffer comes first, then the device path's; CPolyMorphVertices releases the
    // other path on each update, so at most one exists.
    if (graph::CVertexBuffer* morphed = m_morphWeights.GetMorphedVertexBuffer()) {
        return morphed->Bind();
    }
    if (graph::CStructuredBuffer* device = m_morphWeights.GetDeviceVertexBuffer()) {
        isDeviceMorphed = true;
        return device->BindAsVertexBuffer();
    }
    // The base buffer holds the unmorphed packed vertices.
    return m_vertexBuffer.GetBase()->Bind();
}

bool CPolyObject::IsMaterialTranslucent(const CPolyMaterial& material, float alpha,
                                        const SPolyDrawPass& pass) const
{
    // A material is translucent when the material alpha or the pass alpha is below 1, or when the
    // material is marked as carrying texture alpha and its main texture reports transparency.
    if (alpha < 1.0f || pass.colourFactor[3] < 1.0f) return true;
    const CPolyTexture* texture = GetTexture(material.textureIndex);
    return material.hasTextureAlpha && texture != nullptr && texture->GetMain() != nullptr &&
           texture->GetMain()->HasTransparency();
}

// Skips what the pass does not draw, then selects the shader, fills the constants, binds the
// textures and draws the material's index range. A skipped material is no failure.
bool CPolyObject::DrawMaterial(const SPolyDrawPass& pass, const CPolyMaterial& material,
                               const CPolyMesh& mesh, bool isEdgePass, bool isDeviceMorphed,
                               const float* world, graph::CGraph& graph)
{
    if (mesh.indices.empty()) return true;
    const CRenderParam& render = *pass.renderParam;
    // Water materials are drawn only in water passes, and other materials only outside them.
    if ((render.waterPass != 0) != (material.isWater != 0)) return true;
    SMaterialColours colours;
    GetMaterialColours(material, colours);
    const float materialAlpha =
        material.diffuse[3] * colours.diffuseMultiplier[3] + colours.diffuseAdder[3];
    const float alpha = materialAlpha * pass.colourFactor[3];
    if (alpha <= 0.0f || !material.isVisible) return true;
    // In the edge pass, a material is skipped when it has no edge width or no visible edge alpha,
    // unless an add morph gives it an edge.
    if (isEdgePass && !colours.givesEdge) {
        const float edgeAlpha =
            material.edgeColour[3] * colours.edgeMultiplier[3] + colours.edgeAdder[3];
        if (material.edgeWidth <= 0.0f || edgeAlpha <= 0.0f) return true;
    }
    if (pass.pass == EPolyPass::Shadow && !material.isShadowCaster && !pass.isShadowForced)
        return true;
    const bool isTranslucent = IsMaterialTranslucent(material, alpha, pass);
    const bool isPlainColourPass =
        pass.pass == EPolyPass::Colour && !isEdgePass && render.waterPass == 0;
    // Outside the edge and water passes, translucent materials belong to the pass with translucent
    // set to 1, and opaque materials to the other passes.
    if (isPlainColourPass && isTranslucent != (pass.translucent == 1)) return true;

    CShaderParam param;
    BuildShaderParam(pass, material, isEdgePass, isTranslucent, isDeviceMorphed, param);
    CDrawParam draw;
    BuildDrawParam(pass, material, colours, draw);
    // Edges draw with the reversed rasterizer state, and double-sided materials with the two-sided
    // state.
    graph.SetRasterizerState(isEdgePass               ? graph::kRasterizerReversed
                             : material.isDoubleSided ? graph::kRasterizerTwoSided
                                                      : graph::kRasterizerDefault);
    graph::C3DShaderManager& shaders = *pass.shaderManager;
    // The shader is chosen from the parameters together with the vertex layout's codes.
    if (!shaders.Select(param, m_vertexBuffer.GetCodes(), graph)) return false;
    graph::C3DShader& shader = *shaders.GetCurrent();
    if (!shader.SetViewConstants(render, draw, world, &pass.view.m[0][0], &pass.projection.m[0][0],
                                 &pass.shadow.m[0][0], pass.farDistance)) {
        return false;
    }
    // The palette is uploaded only when the shader was selected for skinning.
    if (param.skinning && !shader.SetBones(m_skinningPalette.data())) return false;
    if (!shader.SetMaterialConstants(render, draw)) return false;
    if (!BindMaterialTextures(material, graph)) return false;
    // Draws the mesh's slice of the shared index buffer.
    return m_indexBuffer->DrawIndexed(static_cast<uint32_t>(mesh.indices.size()), mesh.firstIndex);
}

void CPolyObject::GetMaterialColours(const CPolyMaterial& material, SMaterialColours& colours) const
{
    const SMaterialMorphFactors factors = m_morphWeights.GetMaterialMorphFactors(material.number);
    // Each colour's multipliers and adders are copied unchanged into the draw colours.
    auto copy = [](const SMaterialMorphColour& from, float* multiplier, float* adder) {
        std::copy(from.multiplier, from.multiplier + 4, multiplier);
        std::copy(from.adder, from.adder + 4, adder);
    };
    copy(factors.diffuse, colours.diffuseMultiplier, colours.diffuseAdder);
    copy(factors.textureTint, colours.tintMultiplier, colours.tintAdder);
    copy(factors.edgeColor, colours.edgeMultiplier, colours.edgeAdder);
    // An add offset with edge alpha draws an edge on a material that has none of its own.
    colours.givesEdge = factors.edgeColor.adder[3] > 0.0f;
}

bool CPolyObject::HasUsableTexture(int32_t index, const CPolyMaterial& material) const
{
    const CPolyTexture* texture = GetTexture(index);
    // A material whose untextured rate is above the threshold is drawn without its texture, even
    // when the texture exists.
    return texture != nullptr && texture->GetMain() != nullptr &&
           material.untexturedRate <= CPolyMaterial::kUntexturedThreshold;
}

void CPolyObject::BuildShaderParam(const SPolyDrawPass& pass, const CPolyMaterial& material,
                                   bool isEdgePass, bool isTranslucent, bool isDeviceMorphed,
                                   CShaderParam& param) const
{
    const CRenderParam& render = *pass.renderParam;
    const CPolyTexture* texture = GetTexture(material.textureIndex);
    const bool isTextured = HasUsableTexture(material.textureIndex, material);
    const CPolyTexture* sphere = GetTexture(material.sphereTextureIndex);
    param.physicallyBased = render.physicallyBased;
    // Specular needs a positive power and at least one positive colour component.
    param.specular =
        material.specularPower > 0.0f &&
        (material.specular[0] > 0.0f || material.specular[1] > 0.0f || material.specular[2] > 0.0f);
    param.lit = 1;
    param.mainTexture = isTextured;
    param.roughnessMap = isTextured && texture->GetRoughness() != nullptr;
    param.metallicMap = isTextured && texture->GetMetallic() != nullptr;
    param.sphereMode = sphere != nullptr && sphere->GetMain() != nullptr ? material.sphereMode : 0;
    // A toon index of -1 means no toon, and shadow passes never use one.
    param.toon = material.toonIndex != -1 && pass.pass != EPolyPass::Shadow;
    param.shadowMapPass = pass.pass == EPolyPass::Shadow;
    param.selfShadow = render.shadowOn && (material.hasSelfShadow || pass.isShadowForced);
    param.skinning = m_hasBones;
    param.morphBufferA = isDeviceMorphed;
    param.depthProbePass = pass.pass == EPolyPass::DepthProbe;
    param.translucent = isTranslucent;
    param.outlinePass = isEdgePass && material.edgeWidth > 0.0f;
    param.clipPlane = render.clipPlaneOn;
    param.water = material.isWater;
    param.waterReflection = material.isWater && render.waterReflection;
    param.mirror = material.isMirror;
    param.normalDepthPass = pass.pass == EPolyPass::NormalDepth;
    // A display screen replaces the main texture and turns off the roughness and metallic maps.
    if (material.GetScreenTexture() != nullptr) {
        param.mainTexture = 1;
        param.roughnessMap = param.metallicMap = 0;
        param.displayScreen = 1;
    }
}

void CPolyObject::BuildDrawParam(const SPolyDrawPass& pass, const CPolyMaterial& material,
                                 const SMaterialColours& colours, CDrawParam& draw) const
{
    for (int i = 0; i < 4; ++i) {
        draw.diffuse[i] =
            material.diffuse[i] * colours.diffuseMultiplier[i] + colours.diffuseAdder[i];
        draw.outlineColour[i] =
            material.edgeColour[i] * colours.edgeMultiplier[i] + colours.edgeAdder[i];
        draw.textureTint[i] =
            pass.colourFactor[i] * colours.tintMultiplier[i] + colours.tintAdder[i];
        draw.sphereTint[i] = pass.extraColour[i];
        draw.waterColour[i] = material.waterColour[i];
        draw.mirrorColour[i] = material.mirrorColour[i];
    }
    std::copy(material.specular, material.specular + 3, draw.specular);
    draw.specularPower = material.specularPower;
    std::copy(material.ambient, material.ambient + 3, draw.ambient);
    draw.ambient[3] = 1.0f;
    draw.outlineWidth = material.edgeWidth;
    draw.materialFlag20 = material.flag20;
    // Water materials get zero surface factors.
    draw.surfaceFactors[0] = material.isWater ? 0.0f : material.surfaceFactors[0];
    draw.surfaceFactors[1] = material.isWater ? 0.0f : material.surfaceFactors[1];
    draw.normalRate = material.normalRate;
}

bool CPolyObject::BindMaterialTextures(const CPolyMaterial& material, graph::CGraph& graph) const
{
    if (graph::CTexture* screen = material.GetScreenTexture()) {
        // A screen material binds only its screen texture, after clearing the normal and height
        // slots.
        graph::CTexture::Unbind(kSlotNormal);
        graph::CTexture::Unbind(kSlotHeight);
        return screen->Bind(kSlotMain, true);
    }
    const CPolyTexture* texture = GetTexture(material.textureIndex);
    if (HasUsableTexture(material.textureIndex, material)) {
        // Each existing map goes to its own slot, and the first failed bind fails the material.
        const std::pair<graph::CTexture*, int> maps[] = {{texture->GetMain(), kSlotMain},
                                                         {texture->GetNormal(), kSlotNormal},
                                                         {texture->GetHeight(), kSlotHeight},
                                                         {texture->GetRoughness(), kSlotRoughness},
                                                         {texture->GetMetallic(), kSlotMetallic}};
        for (const auto& [map, slot] : maps) {
            if (map != nullptr && !map->Bind(slot, true)) return false;
        }
    }
    // The shaders tell a missing normal or height map by reading zero, so the previous
    // material's maps must not stay behind.
    if (!HasUsableTexture(material.textureIndex, material) || texture->GetNormal() == nullptr)
        graph::CTexture::Unbind(kSlotNormal);
    if (!HasUsableTexture(material.textureIndex, material) || texture->GetHeight() == nullptr)
        graph::CTexture::Unbind(kSlotHeight);
    const CPolyTexture* sphere = GetTexture(material.sphereTextureIndex);
    // The sphere map is bound only when the material uses a sphere mode.
    if (sphere != nullptr && sphere->GetMain() != nullptr && material.sphereMode != 0 &&
        !BindClamped(*sphere->GetMain(), kSlotSphere, graph)) {
        return false;
    }
    graph::CTexture* toon = nullptr;
    if (material.toonFlag == mmd::PMX_TOON_SHARED) {
        if (material.toonIndex >= 0 && material.toonIndex < kSharedToonCount) {
            // Shared toon index 0 binds the graph's toon texture 1, and so on up to index 9
            // binding texture 10; any other index binds no toon.
            toon = graph.GetToonTexture(material.toonIndex + 1);
        }
    } else if (const CPolyTexture* own = GetTexture(material.toonIndex); own != nullptr) {
        toon = own->GetMain();
    }
    return toon == nullptr || BindClamped(*toon, kSlotToon, graph);
}

bool CPolyObject::BindClamped(graph::CTexture& texture, int slot, graph::CGraph& graph)
{
    // The value 4 in the texture's sampler index decides whether the clamped sampler set for this
    // slot is anisotropic.
    const bool isAnisotropic = (texture.GetSamplerIndex() & 4) != 0;
    return texture.Bind(slot, false) && graph.SetSampler(slot, isAnisotropic, true, true);
}
