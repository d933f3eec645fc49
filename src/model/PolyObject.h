// One drawable, poseable model: a character, a field (stage), an accessory or a hand model.
// Built from a PMX, MQO or QXR file, it owns its textures, materials, meshes, device vertex and
// index data, skeleton, morphs and motions; it poses itself once per animation step and draws
// itself for each render pass.
#pragma once

#include "foundation/MathTypes.h"
#include "foundation/SettingText.h"
#include "model/PlainVertex.h"
#include "model/PolyDebugViews.h"
#include "model/PolyMaterial.h"
#include "model/PolyMesh.h"
#include "model/PolyMorphList.h"
#include "model/PolyMorphWeights.h"
#include "model/PolySkeleton.h"
#include "model/PolyTexture.h"
#include "model/PolyVertexBuffer.h"
#include "motion/MotionManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDrawParam;
class CRenderParam;
class CShaderParam;
class IPolyPhysics;

namespace graph {
class C3DShaderManager;
class CGraph;
class CIndexBuffer;
class CTexture;
}  // namespace graph

namespace mmd {
class CMQOObject;
class CPMXData;
class CQXRData;
}  // namespace mmd

namespace sound {
class CSoundDevice;
}

// Which render pass a draw belongs to.
enum class EPolyPass {
    Colour,       // the view's colour pass (opaque or translucent materials by selector)
    Shadow,       // into the shadow map: shadow casters only
    NormalDepth,  // view normals and depth
    DepthProbe,   // the 512 × 512 probe seen from the viewer's head
};

// What a draw call needs from the scene: the shaders, the view's parameters and matrices, the
// pass and the caller's colours. Matrices are row-vector matrices.
struct SPolyDrawPass {
    graph::C3DShaderManager* shaderManager = nullptr;
    const CRenderParam* renderParam = nullptr;
    geometry::SMatrix4 view;
    geometry::SMatrix4 projection;
    geometry::SMatrix4 shadow;  // light view × light projection
    float farDistance = 100.0f;
    EPolyPass pass = EPolyPass::Colour;
    // Colour pass only: 0 draws the opaque materials, 1 the translucent ones.
    int translucent = 0;
    // Edges are on in the scene: the translucent colour pass is followed by the edge pass.
    bool isOutlineEnabled = false;
    // The object takes part in shadows with every material: all of them cast into the shadow
    // map and receive the shadow, whatever their own flags say.
    bool isShadowForced = false;
    // Multiplies every material's colour (its alpha the material's alpha) and tints its
    // texture; the extra colour reaches the shaders as the sphere tint.
    float colourFactor[4] = {1, 1, 1, 1};
    float extraColour[4] = {1, 1, 1, 1};
    // The debug views drawn after the meshes; only the translucent colour pass draws them.
    SDebugViewSwitches debugViews;
};

namespace thread {
class CWorkerPool;
}

class CPolyObject {
public:
    // Morph modes of Update and UpdateDevice.
    static constexpr int kMorphOff = 0;
    static constexpr int kMorphCPU = 1;
    static constexpr int kMorphDevice = 2;

    CPolyObject();
    virtual ~CPolyObject();
    CPolyObject(const CPolyObject&) = delete;
    CPolyObject& operator=(const CPolyObject&) = delete;

    // Loads decode their textures on these threads (null: on the calling thread alone). The pool
    // outlives the model's loads.
    void SetWorkerPool(thread::CWorkerPool* pool) { m_workerPool = pool; }

    // Builds the model from a PMX file. Without the skeleton (fields, accessories) the file's
    // bones, rigid bodies and joints are left out. `textureFlag` is the scene's anisotropic
    // texture switch; positions are multiplied by `loadScale`; `physics` (may be null) makes the
    // rigid bodies and stays in use until the model is cleared. On failure the model is cleared
    // and GetErrorText tells why.
    bool LoadPMX(std::string_view path, bool withSkeleton, bool textureFlag, float loadScale,
                 bool shadowCasterDefault, const std::vector<SettingEntry>& settingKeys,
                 IPolyPhysics* physics, graph::CGraph& graph);
    // A Metasequoia document, coordinates as they stand (no scale).
    bool LoadMQO(std::string_view path, bool textureFlag,
                 const std::vector<SettingEntry>& settingKeys, graph::CGraph& graph);
    // A plain triangle mesh without bones in one white material, as a device's own model of
    // itself arrives; `indices` hold three vertex numbers per triangle. Fails on an empty mesh or
    // a vertex number out of range.
    bool CreateFromTriangles(const std::vector<SPlainVertex>& vertices,
                             const std::vector<uint32_t>& indices, graph::CGraph& graph);
    // The program's own skinned model format; `mirror` gives the left hand from the right one.
    bool LoadQXR(std::string_view path, bool mirror, bool textureFlag, graph::CGraph& graph);
    void Clear();

    // Writes the normal rates of all materials beside the model file; false without a file path.
    bool SaveMaterialFile() const;

    // Draws all meshes for one pass; stops at the first failing device call.
    bool Draw(const SPolyDrawPass& pass, graph::CGraph& graph);

    // One animation step: motion morphs (morph mode not off), motion pose, append rotation,
    // bone morphs, IK, world matrices, motion blend.
    void Update(float milliseconds, int morphMode);
    // Per frame after the animation and physics: skinning palette, vertex morphs, debug views,
    // and the 3D position of the current motion's music (the head bone).
    bool UpdateDevice(int morphMode, graph::CGraph& graph, sound::CSoundDevice* soundDevice);
    void UpdateSkinningPalette();

    // An empty path removes all motions. Otherwise the motion is loaded under the empty name,
    // looping, and becomes current; either way the pose fades over 500 ms. On failure all
    // motions are removed and GetErrorText holds the reader's text.
    bool SetMotion(std::string_view path, sound::CSoundDevice* soundDevice);
    void StartMotionBlend();
    // The motion loaded under the name becomes current, playing from time 0, and the pose fades
    // from the one the model had over 500 ms. False when there is no such motion.
    bool ChangeMotion(std::string_view name);
    CPolyMotion* GetCurrentMotion() const { return m_currentMotion; }
    CMotionManager& GetMotionManager() { return m_motionManager; }
    const std::string& GetMotionPath() const { return m_motionPath; }

    // Morphs by name: every morph of that name, group members by their factors.
    void ApplyMorph(std::string_view name, float weight);
    void SetMorphWeight(std::string_view name, float weight);
    void ResetVowelMorphs();
    // The first morph steps of a frame, before Update: clears the active morphs and applies
    // every weight-list entry above 0.
    void ApplyMorphWeights();
    const CPolyMorphList& GetMorphList() const { return m_morphList; }
    CPolyMorphWeights& GetMorphWeights() { return m_morphWeights; }
    const CPolyMorphWeights& GetMorphWeights() const { return m_morphWeights; }

    // The model's world matrix (its placement in the scene); the rigid bodies move with it.
    void SetPlacement(const geometry::SMatrix4& world);
    const geometry::SMatrix4& GetPlacement() const { return m_placement; }
    // The drawing scale times the placement: what the model is drawn with.
    geometry::SMatrix4 GetWorldMatrix() const;
    // Where the model's sounds come from: the head bone ("頭") through the world matrix, or the
    // model's origin without one.
    geometry::SVector3 GetSoundPosition() const;
    void ResetPhysics();
    void ApplyPhysicsToBones();
    void SetAdjustBoneMode(int mode);

    bool IsAdultUseForbidden() const;
    bool IsLoaded() const { return m_isLoaded; }
    bool HasBones() const { return m_hasBones; }
    bool HasDeviceData() const { return m_vertexBuffer.IsCreated(); }
    const std::string& GetPath() const { return m_path; }
    float GetLoadScale() const { return m_loadScale; }
    // The product of the two factors of the setting key "Scale".
    float GetDrawingScale() const { return m_drawingScale[0] * m_drawingScale[1]; }
    // The enlargement (0) and reduction (1) factors; the model is drawn with their product.
    float GetDrawingScaleFactor(int index) const { return m_drawingScale[index]; }
    void SetDrawingScaleFactors(float enlargement, float reduction);
    // A pose the user gives one bone by hand: the bone is locked against motions and keeps this
    // local rotation and translation (metres). False when the model has no bone of that name.
    bool SetManualBonePose(std::string_view name, const geometry::SQuaternion& rotation,
                           const geometry::SVector3& translation);
    int GetAdjustBoneMode() const { return m_adjustBoneMode; }
    const std::string& GetErrorText() const { return m_errorText; }

    const std::vector<std::unique_ptr<CPolyTexture>>& GetTextures() const { return m_textures; }
    const std::vector<std::unique_ptr<CPolyMaterial>>& GetMaterials() const { return m_materials; }
    std::vector<std::unique_ptr<CPolyMaterial>>& GetMaterials() { return m_materials; }
    const std::vector<std::unique_ptr<CPolyMesh>>& GetMeshes() const { return m_meshes; }
    CPolySkeleton& GetSkeleton() { return m_skeleton; }
    const CPolySkeleton& GetSkeleton() const { return m_skeleton; }
    const CPolyVertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    const CPolyDebugViews& GetDebugViews() const { return m_debugViews; }
    // 1,024 bones × 3 rows of 4 floats, identity past the bone count.
    const std::vector<float>& GetSkinningPalette() const { return m_skinningPalette; }

    // Water and mirror bounds, model space before the placement.
    bool HasWater() const { return m_hasWater; }
    const geometry::SVector3& GetWaterMin() const { return m_waterMin; }
    const geometry::SVector3& GetWaterMax() const { return m_waterMax; }
    bool HasMirror() const { return m_hasMirror; }
    const geometry::SVector3& GetMirrorMin() const { return m_mirrorMin; }
    const geometry::SVector3& GetMirrorMax() const { return m_mirrorMax; }
    uint32_t GetMirrorFirstIndex() const { return m_mirrorFirstIndex; }
    uint32_t GetMirrorIndexCount() const { return m_mirrorIndexCount; }

private:
    struct SSavedBonePose;
    // The material morph factors of one material: colour × multiplier + adder.
    struct SMaterialColours {
        float diffuseMultiplier[4] = {1, 1, 1, 1};
        float diffuseAdder[4] = {0, 0, 0, 0};
        float tintMultiplier[4] = {1, 1, 1, 1};
        float tintAdder[4] = {0, 0, 0, 0};
        float edgeMultiplier[4] = {1, 1, 1, 1};
        float edgeAdder[4] = {0, 0, 0, 0};
        bool givesEdge = false;  // a material morph makes an edge where the material has none
    };

    bool Fail(std::string message);
    bool FailLoad(std::string message);
    // Everything but the motions, which bind again to the next skeleton.
    void ClearModel();
    // PMX build steps, in load order.
    bool CheckPMXIndices(const mmd::CPMXData& data);
    // One texture per internal path, none for an empty path. The files decode side by side on
    // the worker pool, then go to the device in order; the first failure in order is reported.
    bool CreateTextures(const std::vector<std::string>& fullPaths, bool textureFlag,
                        graph::CGraph& graph);
    bool CreatePMXMaterials(const mmd::CPMXData& data, float loadScale, bool shadowCasterDefault);
    bool ReadMaterialFile(std::string_view path);
    bool CreatePMXMeshes(const mmd::CPMXData& data, float loadScale);
    bool CreatePMXMorphs(const mmd::CPMXData& data, float loadScale, bool withSkeleton);
    bool ApplyMaterialSetting(const std::vector<SettingEntry>& settingKeys);
    bool CreatePMXVertices(const mmd::CPMXData& data, float loadScale, bool hasBones,
                           graph::CGraph& graph);
    bool CreateIndexBuffer(graph::CGraph& graph);
    bool ApplyAdjustBoneMode(const std::vector<SettingEntry>& settingKeys);
    bool ApplyScaleKey(const std::vector<SettingEntry>& settingKeys);
    std::vector<SSavedBonePose> SaveLockedBonePoses() const;
    void RestoreBonePoses(const std::vector<SSavedBonePose>& saved);
    void ComputeWaterAndMirrorBounds(float waterHeight);
    void RecordMirrorRange();
    // QXR and MQO build steps.
    bool BuildQXRSkeleton(const mmd::CQXRData& data, bool mirror);
    bool CreateQXRVertices(const mmd::CQXRData& data, bool mirror, graph::CGraph& graph);
    bool CreateQXRMeshes(const mmd::CQXRData& data, bool mirror);
    bool CreateMQOVertices(const mmd::CMQOObject& document, bool hasTangents, graph::CGraph& graph);

    bool DrawMaterial(const SPolyDrawPass& pass, const CPolyMaterial& material,
                      const CPolyMesh& mesh, bool isEdgePass, bool isDeviceMorphed,
                      const float* world, graph::CGraph& graph);
    bool IsMaterialTranslucent(const CPolyMaterial& material, float alpha,
                               const SPolyDrawPass& pass) const;
    void GetMaterialColours(const CPolyMaterial& material, SMaterialColours& colours) const;
    bool HasUsableTexture(int32_t index, const CPolyMaterial& material) const;
    void BuildShaderParam(const SPolyDrawPass& pass, const CPolyMaterial& material, bool isEdgePass,
                          bool isTranslucent, bool isDeviceMorphed, CShaderParam& param) const;
    void BuildDrawParam(const SPolyDrawPass& pass, const CPolyMaterial& material,
                        const SMaterialColours& colours, CDrawParam& draw) const;
    bool BindMaterialTextures(const CPolyMaterial& material, graph::CGraph& graph) const;
    // Binds the morphed vertices when a morph path made them, else the base vertices.
    bool BindVertexSource(bool& isDeviceMorphed) const;
    // Binds with the texture's own filtering but clamped coordinates.
    static bool BindClamped(graph::CTexture& texture, int slot, graph::CGraph& graph);
    CPolyTexture* GetTexture(int32_t index) const;

    thread::CWorkerPool* m_workerPool = nullptr;
    std::vector<std::unique_ptr<CPolyTexture>> m_textures;
    std::vector<std::unique_ptr<CPolyMaterial>> m_materials;
    std::vector<std::unique_ptr<CPolyMesh>> m_meshes;
    CPolySkeleton m_skeleton;
    CPolyMorphList m_morphList;
    CPolyMorphWeights m_morphWeights;
    CMotionManager m_motionManager;
    CPolyMotion* m_currentMotion = nullptr;
    std::string m_motionPath;
    CPolyVertexBuffer m_vertexBuffer;
    std::unique_ptr<graph::CIndexBuffer> m_indexBuffer;
    std::vector<float> m_skinningPalette;
    IPolyPhysics* m_physics = nullptr;
    geometry::SMatrix4 m_placement;
    CPolyDebugViews m_debugViews;

    float m_loadScale = 1.0f;
    float m_drawingScale[2] = {1.0f, 1.0f};
    int m_adjustBoneMode = 1;
    std::string m_path;
    bool m_hasBones = false;
    bool m_isLoaded = false;
    bool m_isAdultUseForbidden = false;

    bool m_hasWater = false;
    geometry::SVector3 m_waterMin;
    geometry::SVector3 m_waterMax;
    bool m_hasMirror = false;
    geometry::SVector3 m_mirrorMin;
    geometry::SVector3 m_mirrorMax;
    int32_t m_mirrorMaterial = -1;  // the last mirror material
    uint32_t m_mirrorFirstIndex = 0;
    uint32_t m_mirrorIndexCount = 0;

    std::string m_errorText;
};
