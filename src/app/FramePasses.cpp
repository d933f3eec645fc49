/*
 * Renders one frame through a fixed order of passes kept in Draw. First come an optional depth
 * probe from the camera, which the fluid steps against, and the light's shadow map with its blur;
 * then each view: one, the two headset eyes, or one per atlas tile. Each view draws the water and
 * mirror planar views, normals and depths with ambient occlusion, opaque objects, the sky,
 * translucent objects, water, fluid and the overlay, into the scene colour target or straight into
 * the output. All passes share the scene's CRenderParam, writing eye, far distance, clip plane and
 * pass flags into it before drawing.
 */
#include "app/FramePasses.h"

#include "app/Camera.h"
#include "app/SceneFluid.h"
#include "app/SkyDome.h"
#include "app/VRDevice.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "fluid/FluidCSView.h"
#include "foundation/Trace.h"
#include "graph/3DShaderManager.h"
#include "graph/BlurFilter.h"
#include "graph/Graph.h"
#include "graph/RenderParam.h"
#include "graph/RenderTarget.h"
#include "graph/SSAO.h"
#include "graph/SpriteShader.h"
#include "graph/Surface.h"
#include "graph/Texture.h"
#include "graph/WaterFilter.h"
#include "model/PolyMaterial.h"
#include "model/PolyObject.h"
#include "vivehand/HandView.h"
#include "vr/VRController.h"

#include <algorithm>
#include <cfloat>
#include <ctime>

namespace {

// Processor time of the calling thread in seconds; unlike a wall clock it leaves out time the
// thread spends blocked.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Adds the processor time of its scope to one pass's sum; does nothing without sums.
class CPassTimer {
public:
    // The clock is read only when sums are kept, and the destructor adds to the sum on every way
    // out of its scope, including the early return of a failed pass.
    CPassTimer(SPassTimes* times, SPassTimes::EPass pass)
        : m_times(times), m_pass(pass), m_start(times != nullptr ? ThreadCpuSeconds() : 0.0)
    {
    }
    ~CPassTimer()
    {
        if (m_times != nullptr) m_times->seconds[m_pass] += ThreadCpuSeconds() - m_start;
    }
    CPassTimer(const CPassTimer&) = delete;
    CPassTimer& operator=(const CPassTimer&) = delete;

private:
    SPassTimes* m_times;
    SPassTimes::EPass m_pass;
    double m_start;
};

// Texture slots the passes bind for the shaders; slots 0 and 1 hold the environment and irradiance
// cubes (see BindSceneTextures).
constexpr int kShadowSlot = 5;
constexpr int kWaterWavesSlot = 10;
constexpr int kMirrorSlot = 11;
constexpr int kWaterReflectionSlot = 12;
constexpr int kWaterRefractionSlot = 13;
// A character's shadow volume reaches this far past its radius.
constexpr float kCharacterMargin = 1.25f;

// The box of a model's triangles in its own coordinates; false for a model without any.
bool GetModelBounds(const CPolyObject& model, geometry::SVector3& minimum,
                    geometry::SVector3& maximum)
{
    // The box starts inverted, so the final test is true only when at least one material had
    // bounds.
    minimum = {FLT_MAX, FLT_MAX, FLT_MAX};
    maximum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const std::unique_ptr<CPolyMaterial>& material : model.GetMaterials()) {
        if (!material->HasBounds()) continue;
        minimum = {std::min(minimum.x, material->boundsMin[0]),
                   std::min(minimum.y, material->boundsMin[1]),
                   std::min(minimum.z, material->boundsMin[2])};
        maximum = {std::max(maximum.x, material->boundsMax[0]),
                   std::max(maximum.y, material->boundsMax[1]),
                   std::max(maximum.z, material->boundsMax[2])};
    }
    return minimum.x <= maximum.x;
}

// The world box around a model-space box carried by `world`.
void TransformBox(const geometry::SVector3& minimum, const geometry::SVector3& maximum,
                  const geometry::SMatrix4& world, geometry::SVector3& worldMinimum,
                  geometry::SVector3& worldMaximum)
{
    worldMinimum = {FLT_MAX, FLT_MAX, FLT_MAX};
    worldMaximum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    // Bit 0 of the corner number picks the x bound, bit 1 the y and bit 2 the z; corner 5 (binary
    // 101) is (maximum.x, minimum.y, maximum.z). The result is the axis-aligned box around the
    // moved corners, which can be larger than the rotated box.
    for (int corner = 0; corner < 8; ++corner) {
        const geometry::SVector3 point{(corner & 1) ? maximum.x : minimum.x,
                                       (corner & 2) ? maximum.y : minimum.y,
                                       (corner & 4) ? maximum.z : minimum.z};
        const geometry::SVector3 moved = geometry::TransformCoord(point, world);
        worldMinimum = {std::min(worldMinimum.x, moved.x), std::min(worldMinimum.y, moved.y),
                        std::min(worldMinimum.z, moved.z)};
        worldMaximum = {std::max(worldMaximum.x, moved.x), std::max(worldMaximum.y, moved.y),
                        std::max(worldMaximum.z, moved.z)};
    }
}

// Row-major identity, used as the placement that leaves a full-view quad covering the whole view.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kNoColour[4] = {0, 0, 0, 0};
constexpr float kWholeTexture[4] = {1, 1, 0, 0};

bool IsDrawable(const CPolyObject* model)
{
    return model != nullptr && model->IsLoaded();
}

bool HasWater(const SFrameScene& scene)
{
    return IsDrawable(scene.field) && scene.field->HasWater();
}

bool HasMirror(const SFrameScene& scene)
{
    return IsDrawable(scene.field) && scene.field->HasMirror();
}

bool IsInside(const geometry::SVector3& point, const geometry::SVector3& minimum,
              const geometry::SVector3& maximum)
{
    return point.x >= minimum.x && point.x <= maximum.x && point.y >= minimum.y &&
           point.y <= maximum.y && point.z >= minimum.z && point.z <= maximum.z;
}

// The reflection of the world in the plane through `point` with unit normal `normal`.
geometry::SMatrix4 ReflectionMatrix(const geometry::SVector3& point,
                                    const geometry::SVector3& normal)
{
    // The upper 3 by 3 part is I - 2nnᵀ and the last row moves by 2dn, for points as row vectors.
    // For the plane y = 2 with normal (0, 1, 0), d is 2, the y scale is -1 and the y shift 4, so y
    // = 5 maps to -5 + 4 = -1, as far below the plane as 5 is above.
    const float n[3] = {normal.x, normal.y, normal.z};
    const float distance = geometry::Dot(point, normal);
    geometry::SMatrix4 reflection;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            reflection.m[row][column] = (row == column ? 1.0f : 0.0f) - 2.0f * n[row] * n[column];
        }
        reflection.m[3][row] = 2.0f * distance * n[row];
    }
    return reflection;
}

// The colour of the field's first water material.
const float* GetWaterColour(const CPolyObject& field)
{
    // Opaque black when the field has no water material.
    static constexpr float kNoWater[4] = {0, 0, 0, 1};
    for (const std::unique_ptr<CPolyMaterial>& material : field.GetMaterials()) {
        if (material->isWater) return material->waterColour;
    }
    return kNoWater;
}

}  // namespace

CFramePasses::CFramePasses(graph::CGraph& graph, graph::C3DShaderManager& shaders)
    : m_graph(graph), m_shaders(shaders)
{
}

CFramePasses::~CFramePasses() = default;

int32_t CFramePasses::GetShadowMapSize(int32_t sizeLevel)
{
    // Any level other than 1 or 2 gives 1024, so an out-of-range stored level still yields a
    // usable size.
    switch (sizeLevel) {
        case 1:
            return 2048;
        case 2:
            return 4096;
        default:
            return 1024;
    }
}

graph::CRenderTarget* CFramePasses::GetShadowBlurTarget() const
{
    // Null before CreateShadowMap has made the blur filter.
    return m_shadowBlur ? m_shadowBlur->GetTarget() : nullptr;
}

// Creation -----------------------------------------------------------------------------------

bool CFramePasses::CreateProbe()
{
    // The flag is cleared so that StepFluid and the read-back wait until the new target holds a
    // drawn probe.
    m_probeProjection.Set(kProbeSize, kProbeSize, 120.0f, 0.01f, 100.0f);
    m_probeTarget = std::make_unique<graph::CRenderTarget>(&m_graph);
    m_probeImage = std::make_unique<CSurface>();
    m_isProbeDrawn = false;
    return m_probeTarget->Create(kProbeSize, kProbeSize, 4, 1, true) &&
           m_probeImage->Create(kProbeSize, kProbeSize, 64);
}

bool CFramePasses::CreateSkyDome()
{
    m_skyDome = std::make_unique<CSkyDome>();
    return m_skyDome->Create(m_graph, CSkyDome::kSegments, CSkyDome::kSegments);
}

bool CFramePasses::LoadEnvironmentMaps(bool isEnvironmentMap)
{
    // One call loads one map; the flag picks both the member replaced and the cube faces loaded.
    std::unique_ptr<graph::CTexture>& map = isEnvironmentMap ? m_environmentMap : m_irradianceMap;
    map = std::make_unique<graph::CTexture>(&m_graph);
    return map->LoadCubeFaces(isEnvironmentMap ? kEnvironmentMap : kIrradianceMap) &&
           map->CreateCube();
}

bool CFramePasses::CreateShadowMapPreview()
{
    // A quad over the whole view, single channel: the map's one value as grey. Each draw
    // scales it to the preview's size in the window.
    m_shadowMapPreview = std::make_unique<CSpriteShader>(&m_graph);
    return m_shadowMapPreview->CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, true);
}

bool CFramePasses::DrawShadowMapPreview()
{
    // Shares of the window the preview takes. The quad spans 2 units, so scaling by these and
    // shifting by width - 1 and 1 - height puts it at the top-left corner, kPreviewSize pixels
    // wide and high. For example, a 256-pixel preview in a 1024-pixel-wide window gives width
    // 0.25, so x runs from -1 to -0.5.
    const float width = static_cast<float>(kPreviewSize) / static_cast<float>(m_graph.GetWidth());
    const float height = static_cast<float>(kPreviewSize) / static_cast<float>(m_graph.GetHeight());
    const float placement[16] = {width,         0, 0, 0, 0, height, 0, 0, 0, 0, 1, 0, width - 1.0f,
                                 1.0f - height, 0, 1};
    // The placement is in whole-window coordinates, so the viewport is set to the whole window
    // whatever the last pass left.
    m_graph.BindBackBuffer();
    m_graph.SetViewport(0, 0, m_graph.GetWidth(), m_graph.GetHeight());
    const bool isDrawn = m_shadowMapPreview->DrawView(GetShadowBlurTarget(), placement, 0.0f,
                                                      kWhite, kNoColour, kWholeTexture);
    m_graph.ResetBindings();
    return isDrawn;
}

bool CFramePasses::CreateWaterFilter(bool anisotropic)
{
    m_waterFilter = std::make_unique<CWaterFilter>(&m_graph);
    return m_waterFilter->Create(anisotropic, m_graph);
}

void CFramePasses::AdvanceWater(double seconds)
{
    // Without a water filter the waves do not move and nothing fails.
    if (m_waterFilter) m_waterFilter->Advance(seconds);
}

bool CFramePasses::CreateTileAtlas()
{
    m_tileAtlas = std::make_unique<graph::CRenderTarget>(&m_graph);
    m_tileSpriteShader = std::make_unique<CSpriteShader>(&m_graph);
    return m_tileAtlas->Create(kAtlasSize, kAtlasSize, 3, 1, true) &&
           m_tileSpriteShader->CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, false);
}

void CFramePasses::GetTileSize(int32_t& width, int32_t& height)
{
    // Integer division; pixels left over at the atlas edge belong to no tile.
    width = kAtlasSize / kTileColumns;
    height = kAtlasSize / kTileRows;
}

int32_t CFramePasses::GetViewCount(const SFrameScene& scene) const
{
    // Headsets take precedence: two eyes even when an atlas exists.
    if (scene.vrDevice != nullptr) return 2;
    if (m_tileAtlas) return kTileColumns * kTileRows;
    return 1;
}

bool CFramePasses::CreateShadowMap(int32_t sizeLevel)
{
    // The level is stored before the targets are made, so Draw does not call this again for the
    // same level even after a failure.
    m_shadowMapSizeLevel = sizeLevel;
    const int32_t size = GetShadowMapSize(sizeLevel);
    m_shadowMap = std::make_unique<graph::CRenderTarget>(&m_graph);
    m_shadowBlur = std::make_unique<CBlurFilter>();
    return m_shadowMap->Create(size, size, kShadowTargetType, 1, false) &&
           m_shadowBlur->Create(m_graph, size, size, kShadowTargetType, 0);
}

bool CFramePasses::CreateViewTargets(int32_t width, int32_t height, int32_t multisampleCount,
                                     bool& isColourFailure)
{
    // True means the colour targets or the view shader failed; it turns false once those exist, so
    // a later false return blames the normal-depth, planar or occlusion targets.
    isColourFailure = true;
    // A zero or negative size makes nothing and reports success.
    if (width <= 0 || height <= 0) return true;
    m_sceneColourTarget = std::make_unique<graph::CRenderTarget>(&m_graph);
    m_compositeColourTarget = std::make_unique<graph::CRenderTarget>(&m_graph);
    if (!m_sceneColourTarget->Create(width, height, 3, multisampleCount, false) ||
        !m_compositeColourTarget->Create(width, height, 3, multisampleCount, false)) {
        return false;
    }
    // The view shader is made once and kept across calls; on failure it is reset so the next call
    // tries again.
    if (!m_viewSpriteShader) {
        m_viewSpriteShader = std::make_unique<CSpriteShader>(&m_graph);
        if (!m_viewSpriteShader->CreateQuad(2.0f, 2.0f, 0.5f, false, 0.0f, false, false)) {
            m_viewSpriteShader.reset();
            return false;
        }
    }
    isColourFailure = false;
    m_normalDepthTarget = std::make_unique<graph::CRenderTarget>(&m_graph);
    if (!m_normalDepthTarget->Create(width, height, 4, 1, true)) return false;
    // The water reflection, water refraction and mirror targets all share the view's size.
    for (auto* planar : {&m_waterReflection, &m_waterRefraction, &m_mirrorReflection}) {
        *planar = std::make_unique<graph::CRenderTarget>(&m_graph);
        if (!(*planar)->Create(width, height, 4, 1, true)) return false;
    }
    m_ambientOcclusion = std::make_unique<CSSAO>();
    return m_ambientOcclusion->Create(m_graph, width, height);
}

// The frame ---------------------------------------------------------------------------------

bool CFramePasses::Draw(const SFrameScene& scene)
{
    // The size level may have changed since the last frame.
    if (scene.shadowMapSizeLevel != m_shadowMapSizeLevel &&
        !CreateShadowMap(scene.shadowMapSizeLevel)) {
        return false;
    }
    // Null when timing is off, which makes every CPassTimer below do nothing.
    SPassTimes* times = m_isPassTimingOn ? &m_passTimes : nullptr;
    if (times != nullptr) ++times->frames;
    // The probe pass runs only when the probe is drawn or read back this frame.
    if (scene.isDepthProbeNeeded || scene.isProbeReadBackNeeded) {
        CPassTimer timer(times, SPassTimes::kProbe);
        if (!DrawDepthProbe(scene)) return false;
    }
    // After the probe so the fluid can use the probe target; this step is not timed.
    StepFluid(scene);
    {
        CPassTimer timer(times, SPassTimes::kShadowMap);
        if (!DrawShadowMap(scene)) return false;
    }
    // The window's back buffer.
    if (scene.vrDevice == nullptr) {
        // The back buffer is cleared once a frame here; headset eyes are begun and ended in
        // BeginOutput and EndOutput instead.
        m_graph.BindBackBuffer();
        m_graph.SetViewport(0, 0, m_graph.GetWidth(), m_graph.GetHeight());
        m_graph.ClearBackBuffer(0.0f, 0.0f, 0.0f, 1.0f);
        m_graph.ClearBackBufferDepth();
    }
    // The first view that fails ends the frame.
    const int32_t viewCount = GetViewCount(scene);
    for (int32_t view = 0; view < viewCount; ++view) {
        if (!DrawView(view, scene)) return false;
    }
    // This timer lasts to the return, so the output sum covers tile composition and the preview.
    CPassTimer timer(times, SPassTimes::kOutput);
    if (m_tileAtlas && !ComposeTiles()) return false;
    return !scene.isShadowMapPreviewOn || DrawShadowMapPreview();
}

void CFramePasses::SetPassTimingOn(bool isOn)
{
    m_isPassTimingOn = isOn;
    // Switching on starts the sums from zero; switching off keeps the last sums.
    if (isOn) m_passTimes = SPassTimes();
}

bool CFramePasses::ComposeTiles()
{
    m_graph.BindBackBuffer();
    m_graph.SetViewport(0, 0, m_graph.GetWidth(), m_graph.GetHeight());
    // Copies the whole atlas, every tile at once, over the window.
    const bool isDrawn = m_tileSpriteShader->DrawView(m_tileAtlas.get(), kIdentity, 0.0f, kWhite,
                                                      kNoColour, kWholeTexture);
    m_graph.ResetBindings();
    return isDrawn;
}

bool CFramePasses::DrawDepthProbe(const SFrameScene& scene)
{
    if (!scene.isDepthProbeNeeded && !scene.isProbeReadBackNeeded) return true;
    // The previous frame's image, so that the CPU never waits for this one.
    if (scene.isProbeReadBackNeeded && m_isProbeDrawn && !m_probeTarget->ReadBack(*m_probeImage)) {
        return false;
    }
    // The head's place and turn; the camera stands for the head.
    const geometry::SVector3& head = scene.camera->GetPosition();
    // Drawn as a probe pass, which DrawScene draws without the hands.
    m_isProbeDrawn = DrawNormalDepth(*m_probeTarget, scene.camera->GetViewMatrix(), head,
                                     m_probeProjection.GetMatrix(), m_probeProjection.GetFarPlane(),
                                     true, scene);
    return m_isProbeDrawn;
}

void CFramePasses::FitShadowCamera(const SFrameScene& scene)
{
    // Reset each frame, so the shadow volume holds only what this frame adds.
    m_shadowCamera.Reset();
    geometry::SVector3 minimum, maximum;
    for (size_t i = 0; scene.characters && i < scene.characters->GetCount(); ++i) {
        const CCharacter* character = scene.characters->GetCharacter(static_cast<int>(i));
        if (character == nullptr || !character->GetRenderFlag()) continue;
        const CPolyObject& model = character->GetModel();
        if (!model.IsLoaded() || !GetModelBounds(model, minimum, maximum)) continue;
        // Each character counts as a sphere around its box. A box from (-0.5, 0, -0.5) to (0.5, 2,
        // 0.5) has a diagonal of √6 ≈ 2.45, so a radius of 1.22, and 1.53 with scale 1 and the
        // 1.25 margin.
        const geometry::SVector3 centre =
            geometry::TransformCoord((minimum + maximum) * 0.5f, model.GetWorldMatrix());
        const float radius = geometry::Distance(minimum, maximum) * 0.5f;
        m_shadowCamera.Add(centre, radius * model.GetDrawingScale() * kCharacterMargin);
    }
    if (IsDrawable(scene.field)) {
        const geometry::SVector3 viewer = scene.camera->GetPosition();
        const float range = scene.renderParam->shadowRange;
        for (const std::unique_ptr<CPolyMaterial>& material : scene.field->GetMaterials()) {
            if (!material->isShadowCaster || !material->HasBounds()) continue;
            TransformBox({material->boundsMin[0], material->boundsMin[1], material->boundsMin[2]},
                         {material->boundsMax[0], material->boundsMax[1], material->boundsMax[2]},
                         scene.field->GetWorldMatrix(), minimum, maximum);
            const float halfDiagonal = geometry::Distance(minimum, maximum) * 0.5f;
            // A field box counts when its bounding sphere comes within the shadow range of the
            // viewer. With range 20 and a half diagonal of 5, a box whose centre is 30 away is
            // left out, since 30 is not below 25.
            if (geometry::Distance(viewer, (minimum + maximum) * 0.5f) < halfDiagonal + range) {
                m_shadowCamera.AddBox(minimum, maximum);
            }
        }
    }
}

bool CFramePasses::DrawShadowMap(const SFrameScene& scene)
{
    // False until the light's view has been drawn in this call.
    m_isShadowMapDrawn = false;
    // With shadows off the map and m_shadowMatrix keep what an earlier frame left.
    if (!scene.renderParam->shadowOn) return true;
    FitShadowCamera(scene);
    const float* light = scene.renderParam->lightDirection;
    graph::CRenderTarget& shadowMap = *m_shadowMap;
    if (!shadowMap.Begin()) return false;
    // Cleared to 1, which lets every lit draw through where nothing casts a shadow.
    shadowMap.Clear(1.0f, 1.0f, 1.0f, 1.0f);
    shadowMap.ClearDepth();
    bool isDrawn = true;
    // Nothing to shadow: the cleared map lets every lit draw through.
    if (m_shadowCamera.Fit({light[0], light[1], light[2]}, scene.camera->GetForward())) {
        // Changes only when the fit succeeds; otherwise MakePass keeps handing out the previous
        // matrix.
        m_shadowMatrix = m_shadowCamera.GetShadowMatrix();
        SPolyDrawPass pass =
            MakePass(m_shadowCamera.GetView(), m_shadowCamera.GetProjection(), scene);
        pass.pass = EPolyPass::Shadow;
        pass.debugViews = {};
        isDrawn = DrawScene(pass, scene);
        m_isShadowMapDrawn = isDrawn;
    }
    m_graph.ResetBindings();
    const bool isEnded = shadowMap.End();
    // End runs even after a failed draw; the blur runs only after both succeed, including when
    // nothing was fitted.
    return isDrawn && isEnded && m_shadowBlur->Apply(shadowMap, m_graph);
}

SPolyDrawPass CFramePasses::MakePass(const geometry::SMatrix4& view,
                                     const geometry::SMatrix4& projection,
                                     const SFrameScene& scene) const
{
    // Defaults shared by all passes: the main projection's far plane and the scene's debug views;
    // callers override what differs.
    SPolyDrawPass pass;
    pass.shaderManager = &m_shaders;
    pass.renderParam = scene.renderParam;
    pass.view = view;
    pass.projection = projection;
    pass.shadow = m_shadowMatrix;
    pass.farDistance = scene.projection->GetFarPlane();
    pass.debugViews = scene.debugViews;
    return pass;
}

bool CFramePasses::DrawScene(const SPolyDrawPass& pass, const SFrameScene& scene)
{
    // Draw order is player body, controller models, hands, characters, field; the first failure
    // stops the rest.
    if (IsDrawable(scene.playerBody) && !scene.playerBody->Draw(pass, m_graph)) return false;
    if (scene.controllers != nullptr) {
        for (const auto& controller : scene.controllers->GetControllers()) {
            CPolyObject* model = controller->GetShownModel();
            if (IsDrawable(model) && !model->Draw(pass, m_graph)) return false;
        }
    }
    if (scene.hands != nullptr && pass.pass != EPolyPass::DepthProbe &&
        !scene.hands->Draw(pass, m_graph)) {
        return false;
    }
    if (scene.characters && !scene.characters->DrawAll(pass, m_graph)) return false;
    return !IsDrawable(scene.field) || scene.field->Draw(pass, m_graph);
}

bool CFramePasses::BindSceneTextures(bool withShadow)
{
    // Environment cube in slot 0, irradiance in slot 1, and the blurred shadow map only when asked
    // for.
    if (!m_environmentMap->Bind(0, true) || !m_irradianceMap->Bind(1, true)) return false;
    return !withShadow || GetShadowBlurTarget()->Bind(kShadowSlot, true);
}

bool CFramePasses::DrawNormalDepth(graph::CRenderTarget& target, const geometry::SMatrix4& view,
                                   const geometry::SVector3& eye,
                                   const geometry::SMatrix4& projection, float farDistance,
                                   bool isProbe, const SFrameScene& scene)
{
    // The eye and far distance written into the shared parameters stay there after this pass;
    // DrawView writes its own again before the colour passes.
    if (!target.Begin()) return false;
    target.Clear(1.0f, 0.0f, 0.0f, 0.0f);
    target.ClearDepth();
    CRenderParam& render = *scene.renderParam;
    render.eyePosition[0] = eye.x;
    render.eyePosition[1] = eye.y;
    render.eyePosition[2] = eye.z;
    render.farDistance = farDistance;
    SPolyDrawPass pass = MakePass(view, projection, scene);
    pass.farDistance = farDistance;
    pass.pass = isProbe ? EPolyPass::DepthProbe : EPolyPass::NormalDepth;
    pass.debugViews = {};
    const bool isDrawn = DrawScene(pass, scene);
    m_graph.ResetBindings();
    // End runs even when the draw failed.
    return target.End() && isDrawn;
}

bool CFramePasses::DrawView(int32_t viewIndex, const SFrameScene& scene)
{
    CRenderParam& render = *scene.renderParam;
    // 1., 2. Eye, view and projection: a headset's eye is its pose in the tracking space placed
    // in the world by the camera, and has a projection of its own.
    geometry::SMatrix4 view = scene.camera->GetViewMatrix();
    geometry::SMatrix4 projection = scene.projection->GetMatrix();
    geometry::SVector3 eye = scene.camera->GetPosition();
    const float farDistance = scene.projection->GetFarPlane();
    // The eye's offset from the headset is turned by the camera's rotation and moved to its
    // position; its turn combines the camera's with the head's, and the view is the inverse of
    // that pose.
    if (scene.vrDevice != nullptr) {
        const geometry::SQuaternion& turn = scene.camera->GetRotation();
        eye = geometry::TransformCoord(scene.vrDevice->GetEyePosition(viewIndex, {}),
                                       geometry::RotationTranslationMatrix(turn, eye));
        const geometry::SQuaternion eyeTurn =
            geometry::Multiply(turn, scene.vrDevice->GetHeadRotation(viewIndex));
        view = geometry::InverseAffine(geometry::RotationTranslationMatrix(eyeTurn, eye));
        projection =
            scene.vrDevice->GetProjection(viewIndex, scene.projection->GetNearPlane(), farDistance);
    }
    // 3., 4. The water's and the mirror's planar views.
    m_isViewerInWater = false;
    if (HasWater(scene)) {
        TransformBox(scene.field->GetWaterMin(), scene.field->GetWaterMax(),
                     scene.field->GetWorldMatrix(), m_waterMinimum, m_waterMaximum);
        // The test includes the faces of the world box around the water, so standing exactly on
        // its top counts as inside.
        m_isViewerInWater = IsInside(eye, m_waterMinimum, m_waterMaximum);
    }
    SPassTimes* times = m_isPassTimingOn ? &m_passTimes : nullptr;
    {
        CPassTimer timer(times, SPassTimes::kPlanarViews);
        if (!DrawPlanarViews(view, eye, projection, scene)) return false;
    }
    // 5., 6. Normals and depths, and the occlusion made from them.
    if (scene.isAmbientOcclusionOn || m_isViewerInWater) {
        // Needed both by the occlusion and by the underwater filter in DrawWater.
        CPassTimer timer(times, SPassTimes::kNormalDepth);
        if (!DrawNormalDepth(*m_normalDepthTarget, view, eye, projection, farDistance, false,
                             scene)) {
            return false;
        }
    }
    if (scene.isAmbientOcclusionOn) {
        CPassTimer timer(times, SPassTimes::kAmbientOcclusion);
        if (!m_ambientOcclusion->Apply(*m_normalDepthTarget, projection,
                                       scene.projection->GetNearPlane(), farDistance,
                                       scene.ambientOcclusionStrength, m_graph)) {
            return false;
        }
    }
    // 7. Eye position, far distance and the water's phases.
    render.eyePosition[0] = eye.x;
    // The planar and normal-depth passes left their own eye and far distance in the shared
    // parameters; these put back the view's.
    render.eyePosition[1] = eye.y;
    render.eyePosition[2] = eye.z;
    render.farDistance = farDistance;
    if (m_waterFilter) {
        render.waterPhase1 = m_waterFilter->GetPhase(0);
        render.waterPhase2 = m_waterFilter->GetPhase(1);
    }

    // 8. The output: the scene colour target when it is multisampled (it is resolved and
    // copied out afterwards), else the view's tile, eye or the back buffer. The scene colour
    // is cleared only where the tracked camera's image lies behind the scene; otherwise the
    // sky covers it.
    const bool isPostProcessed =
        m_sceneColourTarget && (m_sceneColourTarget->IsMultisampled() || scene.fluid != nullptr ||
                                HasWater(scene) || HasMirror(scene));
    // Where the colour passes draw; DrawWater can replace it with the composite target, and
    // FinishOutput ends whichever it is last.
    m_postTarget = isPostProcessed ? m_sceneColourTarget.get() : nullptr;
    if (isPostProcessed) {
        if (!m_sceneColourTarget->Begin()) return false;
        if (scene.cameraDisplayMode == 2 || scene.cameraDisplayMode == 3) {
            m_sceneColourTarget->Clear(0.0f, 0.0f, 0.0f, 0.0f);
        }
        m_sceneColourTarget->ClearDepth();
    } else if (!BeginOutput(viewIndex, scene)) {
        return false;
    }

    // 11. Opaque objects, the sky, translucent objects.
    {
        CPassTimer timer(times, SPassTimes::kObjects);
        // Opaque objects, then the sky, then translucent objects; a failure in any stops the view.
        if (!DrawObjects(view, projection, m_shadowMatrix, 0, scene) ||
            !DrawSky(view, projection, scene) ||
            !DrawObjects(view, projection, m_shadowMatrix, 1, scene)) {
            return false;
        }
    }
    // 12. The occlusion over the view.
    if (scene.isAmbientOcclusionOn) {
        CPassTimer timer(times, SPassTimes::kAmbientOcclusion);
        if (!m_ambientOcclusion->DrawOver(m_graph)) return false;
    }
    // 16. The water.
    if (HasWater(scene)) {
        CPassTimer timer(times, SPassTimes::kWater);
        // From inside the water this ends the scene colour target and makes the composite target
        // the output for the fluid, overlay and finish.
        if (!DrawWater(view, eye, projection, scene)) return false;
    }
    if (scene.fluid != nullptr) {
        CPassTimer timer(times, SPassTimes::kFluid);
        // Fails when there is no post-processing target, which happens when the scene colour
        // target was never made.
        if (!DrawFluid(view, eye, projection, farDistance, scene)) return false;
    }
    // 17., 18. Text displays and what lies over the scene.
    if (scene.drawOverlay) {
        CPassTimer timer(times, SPassTimes::kOverlay);
        // The caller's overlay draws into whatever output is bound now.
        if (!scene.drawOverlay(view, projection)) return false;
    }
    // 19. Unbind what the passes bound.
    m_graph.ResetBindings();
    // 20. Finish the output.
    CPassTimer timer(times, SPassTimes::kOutput);
    // This timer lasts to the return and covers the copy to the output.
    return FinishOutput(viewIndex, isPostProcessed, scene);
}

bool CFramePasses::BeginTile(int32_t viewIndex)
{
    // Column is the index modulo the column count, row the quotient. For example, with four
    // columns of 256-pixel tiles, view 5 goes to x 256, y 256.
    if (!m_tileAtlas->Begin()) return false;
    int32_t width = 0, height = 0;
    GetTileSize(width, height);
    m_graph.SetViewport(viewIndex % kTileColumns * width, viewIndex / kTileColumns * height, width,
                        height);
    // Only the first tile clears the atlas, so the tiles drawn before stay.
    if (viewIndex == 0) {
        m_tileAtlas->Clear(0.0f, 0.0f, 0.0f, 1.0f);
        m_tileAtlas->ClearDepth();
    }
    return true;
}

bool CFramePasses::BeginOutput(int32_t viewIndex, const SFrameScene& scene)
{
    // The atlas takes precedence over a headset here; without either the back buffer bound and
    // cleared in Draw stays the target.
    if (m_tileAtlas) return BeginTile(viewIndex);
    if (scene.vrDevice != nullptr) return scene.vrDevice->BeginEye(viewIndex, m_graph);
    return true;  // the back buffer stays bound
}

bool CFramePasses::EndOutput(int32_t viewIndex, const SFrameScene& scene)
{
    if (m_tileAtlas) return m_tileAtlas->End();
    if (scene.vrDevice != nullptr) return scene.vrDevice->EndEye(viewIndex, m_graph);
    return true;
}

bool CFramePasses::FinishOutput(int32_t viewIndex, bool isPostProcessed, const SFrameScene& scene)
{
    if (!isPostProcessed) return EndOutput(viewIndex, scene);
    if (!m_postTarget->End()) return false;
    // Resolves multisampling before the target is sampled as a texture.
    m_postTarget->Resolve();
    if (!BeginOutput(viewIndex, scene)) return false;
    const bool isDrawn = m_viewSpriteShader->DrawView(m_postTarget, kIdentity, 0.0f, kWhite,
                                                      kNoColour, kWholeTexture);
    m_graph.ResetBindings();
    return EndOutput(viewIndex, scene) && isDrawn;
}

bool CFramePasses::DrawPlanarViews(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                                   const geometry::SMatrix4& projection, const SFrameScene& scene)
{
    CRenderParam& render = *scene.renderParam;
    const float farDistance = scene.projection->GetFarPlane();
    if (HasWater(scene)) {
        // The water plane lies at the top of the water's world box.
        const geometry::SVector3 surface{0.0f, m_waterMaximum.y, 0.0f};
        // Water surfaces draw only in their own pass, so the reflection never holds them.
        render.reflectionPass = 1;
        const bool isReflected =
            DrawPlanarView(*m_waterReflection, view, eye, surface, {0.0f, 1.0f, 0.0f}, projection,
                           m_shadowMatrix, farDistance, true, scene);
        // Put back before the refraction, which must see the water surfaces' flag off.
        render.reflectionPass = 0;
        if (!isReflected ||
            !DrawPlanarView(*m_waterRefraction, view, eye, surface, {0.0f, -1.0f, 0.0f}, projection,
                            m_shadowMatrix, farDistance, false, scene)) {
            return false;
        }
    }
    if (!HasMirror(scene)) return true;
    // The mirror is the thinnest extent of its box, facing the viewer.
    geometry::SVector3 minimum, maximum;
    TransformBox(scene.field->GetMirrorMin(), scene.field->GetMirrorMax(),
                 scene.field->GetWorldMatrix(), minimum, maximum);
    const geometry::SVector3 centre = (minimum + maximum) * 0.5f;
    const geometry::SVector3 size = maximum - minimum;
    geometry::SVector3 normal{0.0f, 0.0f, 1.0f};
    // The normal is the axis of the smallest extent, ties going to x, then y. A box measuring 2 by
    // 3 by 0.05 gets the z axis.
    if (size.x <= size.y && size.x <= size.z)
        normal = {1.0f, 0.0f, 0.0f};
    else if (size.y <= size.z)
        normal = {0.0f, 1.0f, 0.0f};
    // Turned toward the viewer's side, so the clip plane removes what lies behind the mirror.
    if (geometry::Dot(eye - centre, normal) < 0.0f) normal = normal * -1.0f;
    return DrawPlanarView(*m_mirrorReflection, view, eye, centre, normal, projection,
                          m_shadowMatrix, farDistance, true, scene);
}

bool CFramePasses::DrawPlanarView(graph::CRenderTarget& target, const geometry::SMatrix4& view,
                                  const geometry::SVector3& eye,
                                  const geometry::SVector3& planePoint,
                                  const geometry::SVector3& planeNormal,
                                  const geometry::SMatrix4& projection,
                                  const geometry::SMatrix4& shadow, float farDistance,
                                  bool isMirrored, const SFrameScene& scene)
{
    // 1. The eye seen in the plane.
    const geometry::SVector3 n = geometry::Normalize(planeNormal);
    // The eye reflected in the plane: with the plane y = 0 and normal up, an eye at height 1.7 is
    // seen from -1.7.
    const geometry::SVector3 seenEye =
        isMirrored ? eye - n * (2.0f * geometry::Dot(eye - planePoint, n)) : eye;
    // 2. The target.
    if (!target.Begin()) return false;
    // Cleared to white.
    target.Clear(1.0f, 1.0f, 1.0f, 1.0f);
    target.ClearDepth();
    // 3. The view, reflected in the plane when mirrored.
    const geometry::SMatrix4 planarView =
        isMirrored ? geometry::Multiply(ReflectionMatrix(planePoint, n), view) : view;
    // 4. The scene's textures and the clip plane.
    CRenderParam& render = *scene.renderParam;
    render.eyePosition[0] = seenEye.x;
    render.eyePosition[1] = seenEye.y;
    render.eyePosition[2] = seenEye.z;
    render.farDistance = farDistance;
    // Stays on for every draw below; it is switched off again just before the target ends.
    render.clipPlaneOn = 1;
    render.clipPlanePoint[0] = planePoint.x;
    render.clipPlanePoint[1] = planePoint.y;
    render.clipPlanePoint[2] = planePoint.z;
    render.clipPlaneNormal[0] = n.x;
    render.clipPlaneNormal[1] = n.y;
    render.clipPlaneNormal[2] = n.z;
    // A reflected view reverses the order of each triangle's corners, so the winding rule is
    // flipped for the mirrored draw and restored afterwards.
    m_graph.SetWindingMirrored(isMirrored);
    // 5. Characters and field opaque, the sky, the field and characters translucent.
    SPolyDrawPass pass = MakePass(planarView, projection, scene);
    pass.shadow = shadow;
    pass.farDistance = farDistance;
    pass.isOutlineEnabled = render.outlineOn != 0;
    pass.debugViews = {};
    const bool hasField = IsDrawable(scene.field);
    bool isDrawn = BindSceneTextures(render.shadowOn != 0);
    // First pass opaque, second translucent; the loop stops as soon as a draw fails.
    for (int translucent = 0; isDrawn && translucent < 2; ++translucent) {
        pass.translucent = translucent;
        if (translucent == 0) {
            isDrawn = (!scene.characters || scene.characters->DrawAll(pass, m_graph)) &&
                      (!hasField || scene.field->Draw(pass, m_graph)) &&
                      DrawSky(planarView, projection, scene) &&
                      BindSceneTextures(render.shadowOn != 0);
        } else {
            isDrawn = (!hasField || scene.field->Draw(pass, m_graph)) &&
                      (!scene.characters || scene.characters->DrawAll(pass, m_graph));
        }
    }
    m_graph.SetWindingMirrored(false);
    m_graph.ResetBindings();
    // 6. Back to the view.
    render.clipPlaneOn = 0;
    // End runs even when a draw failed.
    return target.End() && isDrawn;
}

bool CFramePasses::DrawWater(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                             const geometry::SMatrix4& projection, const SFrameScene& scene)
{
    CRenderParam& render = *scene.renderParam;
    // From outside, only the water surfaces are drawn, by the field in a pass with the water flag
    // set.
    if (!m_isViewerInWater) {
        // Seen from outside: the water surfaces in a pass of their own.
        render.waterPass = 1;
        SPolyDrawPass pass = MakePass(view, projection, scene);
        pass.shadow = m_shadowMatrix;
        pass.debugViews = {};
        const bool isDrawn = BindSceneTextures(render.shadowOn != 0) && BindPlanarTextures(scene) &&
                             scene.field->Draw(pass, m_graph);
        // Put back whether or not the draw succeeded.
        render.waterPass = 0;
        return isDrawn;
    }
    // Seen from inside: the view so far through the underwater filter into the composite
    // target, which stays the output for the rest of the view.
    if (!m_sceneColourTarget->End()) return false;
    // The view drawn so far is resolved so the underwater filter can read it, together with the
    // refraction and the normal-depth targets.
    m_sceneColourTarget->Resolve();
    if (!m_compositeColourTarget->Begin()) return false;
    m_compositeColourTarget->ClearDepth();
    // Later passes and FinishOutput use the composite target from here on.
    m_postTarget = m_compositeColourTarget.get();
    return m_waterFilter->Apply(*m_sceneColourTarget, *m_waterRefraction, *m_normalDepthTarget,
                                view, projection, scene.projection->GetNearPlane(),
                                scene.projection->GetFarPlane(), eye, scene.camera->GetForward(),
                                m_waterMaximum.y, GetWaterColour(*scene.field), m_graph);
}

bool CFramePasses::BindPlanarTextures(const SFrameScene& scene)
{
    // The wave, reflection and refraction textures are bound only when the field has water, the
    // mirror's only when it has a mirror.
    if (HasWater(scene) && (!m_waterFilter->GetNormalHeightTexture()->Bind(kWaterWavesSlot, true) ||
                            !m_waterReflection->Bind(kWaterReflectionSlot, true) ||
                            !m_waterRefraction->Bind(kWaterRefractionSlot, true))) {
        return false;
    }
    return !HasMirror(scene) || m_mirrorReflection->Bind(kMirrorSlot, true);
}

bool CFramePasses::DrawObjects(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                               const geometry::SMatrix4& shadow, int32_t translucent,
                               const SFrameScene& scene)
{
    // Called twice per view, with 0 for opaque and 1 for translucent materials; the textures are
    // bound again each time.
    const bool isShadowed = scene.renderParam->shadowOn != 0;
    if (!BindSceneTextures(isShadowed) || !BindPlanarTextures(scene)) return false;
    SPolyDrawPass pass = MakePass(view, projection, scene);
    pass.shadow = shadow;
    pass.pass = EPolyPass::Colour;
    pass.translucent = translucent;
    pass.isOutlineEnabled = scene.renderParam->outlineOn != 0;
    return DrawScene(pass, scene);
}

bool CFramePasses::DrawSky(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                           const SFrameScene& scene)
{
    // The sky samples the environment cubes only, never the shadow map.
    if (!BindSceneTextures(false)) return false;
    return m_skyDome->Draw(m_shaders, m_graph, *scene.renderParam, view, projection,
                           scene.projection->GetFarPlane());
}

void CFramePasses::StepFluid(const SFrameScene& scene)
{
    // Waits for a drawn probe, as the step reads the probe target.
    if (scene.fluid == nullptr || !m_isProbeDrawn) return;
    // An empty list stands in when the scene gives no colliders.
    static const std::vector<geometry::SMatrix4> kNoColliders;
    // A failed step is traced and the frame goes on; the particles stay where they are.
    if (!scene.fluid->Step(
            scene.camera->GetViewMatrix(), scene.camera->GetPosition(), scene.camera->GetForward(),
            m_probeProjection.GetMatrix(), m_probeProjection.GetFarPlane(), *m_probeTarget,
            scene.fluidColliders != nullptr ? *scene.fluidColliders : kNoColliders)) {
        TraceLine("Fluid step: %s\n", scene.fluid->GetCSView().GetErrorText().c_str());
    }
}

bool CFramePasses::DrawFluid(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                             const geometry::SMatrix4& projection, float farDistance,
                             const SFrameScene& scene)
{
    // The view so far keeps its depth, which hides the particles behind the scene.
    if (m_postTarget == nullptr || !m_postTarget->End()) return false;
    // The view so far is ended so the fluid's depth pass can read its depth, then begun again for
    // the composite.
    const bool isDrawn = scene.fluid->DrawDepth(view, projection, farDistance, *m_postTarget);
    if (!m_postTarget->Begin() || !isDrawn) return false;
    const float* light = scene.renderParam->lightDirection;
    // The particles are shaded over the view with the environment cubes, the light direction and
    // the eye.
    return scene.fluid->Composite(projection, *m_environmentMap, *m_irradianceMap,
                                  {light[0], light[1], light[2]}, eye, *scene.renderParam);
}
