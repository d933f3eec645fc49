// The frame's off-screen targets and its passes: the shadow map with its blur, the depth
// probe, the normal-depth view and ambient occlusion, the sky, the objects and the output of
// every view. The scene view owns the content and hands it over each frame.
#pragma once

#include "app/Projection.h"
#include "app/ShadowCamera.h"
#include "foundation/MathTypes.h"
#include "model/PolyDebugViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCamera;
class CCharacterManager;
class CPolyObject;
class CRenderParam;
class CSSAO;
class CSurface;
class CWaterFilter;
class CBlurFilter;
class CSceneFluid;
class CSkyDome;
class CSpriteShader;
class IVRDevice;

namespace vr {
class CVRControllerManager;
}
namespace handobject {
class CHandView;
}
struct SPolyDrawPass;

namespace graph {
class C3DShaderManager;
class CGraph;
class CRenderTarget;
class CTexture;
}  // namespace graph

// What one frame draws, as the scene view holds it at the time of the frame.
struct SFrameScene {
    const CCamera* camera = nullptr;
    const CProjection* projection = nullptr;
    CRenderParam* renderParam = nullptr;
    CCharacterManager* characters = nullptr;
    CPolyObject* playerBody = nullptr;  // null when no player model is loaded
    CPolyObject* field = nullptr;
    // The headset controllers' models, each drawn as its display mode says; null without them.
    const vr::CVRControllerManager* controllers = nullptr;
    // The tracked hands' models, drawn in every pass but the depth probe's, which sees only
    // what the hands may touch; null without tracked hands.
    handobject::CHandView* hands = nullptr;
    SDebugViewSwitches debugViews;
    // An initialised headset draws its two eyes; null without one.
    IVRDevice* vrDevice = nullptr;
    int32_t shadowMapSizeLevel = 0;
    bool isAmbientOcclusionOn = false;
    float ambientOcclusionStrength = 0.4f;
    // The blurred shadow map shown in the window's top-left corner.
    bool isShadowMapPreviewOn = false;
    // The probe is drawn for the fluid's particles, and for hand contact, which reads the
    // probe's previous image on the CPU.
    bool isDepthProbeNeeded = false;
    bool isProbeReadBackNeeded = false;
    // The particle fluid while it holds particles, null otherwise, and the bodies its
    // particles collide with.
    CSceneFluid* fluid = nullptr;
    const std::vector<geometry::SMatrix4>* fluidColliders = nullptr;
    // 0 off; 2 and 3 show the tracked camera's image behind the scene.
    int32_t cameraDisplayMode = 0;
    // The menu, the text displays and whatever else lies over the scene, drawn last in every
    // view with the view's view and projection.
    std::function<bool(const geometry::SMatrix4& view, const geometry::SMatrix4& projection)>
        drawOverlay;
};

// Processor time of the drawing thread in each of the frame's passes, summed over the frames
// since timing was switched on. On a graphics card this is the work of issuing the passes; with
// a software rasteriser its vertex work is in it too.
struct SPassTimes {
    enum EPass {
        kProbe,
        kShadowMap,
        kPlanarViews,
        kNormalDepth,
        kAmbientOcclusion,
        kObjects,
        kWater,
        kFluid,
        kOverlay,
        kOutput,
        kPassCount
    };
    static constexpr const char* kNames[kPassCount] = {
        "probe",   "shadow_map", "planar_views", "normal_depth", "ambient_occlusion",
        "objects", "water",      "fluid",        "overlay",      "output"};
    double seconds[kPassCount] = {};
    int64_t frames = 0;
};

class CFramePasses {
public:
    static constexpr int32_t kProbeSize = 512;
    static constexpr const char* kEnvironmentMap = "SystemData\\EnvTexture\\512x512_0.png";
    static constexpr const char* kIrradianceMap = "SystemData\\EnvTexture\\128x128_0.png";
    // The R32F shadow map and its blur.
    static constexpr int kShadowTargetType = 6;
    static constexpr int32_t kPreviewSize = 256;
    static constexpr int32_t kAtlasSize = 4096;
    static constexpr int32_t kTileColumns = 5;
    static constexpr int32_t kTileRows = 9;

    explicit CFramePasses(graph::CGraph& graph, graph::C3DShaderManager& shaders);
    virtual ~CFramePasses();
    CFramePasses(const CFramePasses&) = delete;
    CFramePasses& operator=(const CFramePasses&) = delete;

    // Creation steps of the scene's initialisation, each false on failure (the scene view
    // tells the user which).
    bool CreateProbe();
    bool CreateSkyDome();
    bool LoadEnvironmentMaps(bool isEnvironmentMap);
    // The holographic display's atlas of kTileColumns × kTileRows views and the sprite that
    // lays it into the window.
    bool CreateTileAtlas();
    // The sprite that shows the shadow map, kPreviewSize pixels square.
    bool CreateShadowMapPreview();
    // The underwater filter with its textures.
    bool CreateWaterFilter(bool anisotropic);
    // The water's two phases move on while the field has water.
    void AdvanceWater(double seconds);
    // The shadow map and its blur for a size level: 0, 1, 2 give 1024, 2048, 4096 texels, any
    // other level 1024.
    bool CreateShadowMap(int32_t sizeLevel);
    // The targets of the view size; false names the failed group through `isColourFailure`.
    bool CreateViewTargets(int32_t width, int32_t height, int32_t multisampleCount,
                           bool& isColourFailure);

    // The frame's passes before the views, then every view into the bound back buffer.
    bool Draw(const SFrameScene& scene);
    bool DrawDepthProbe(const SFrameScene& scene);
    bool DrawShadowMap(const SFrameScene& scene);
    bool DrawView(int32_t viewIndex, const SFrameScene& scene);
    bool DrawNormalDepth(graph::CRenderTarget& target, const geometry::SMatrix4& view,
                         const geometry::SVector3& eye, const geometry::SMatrix4& projection,
                         float farDistance, bool isProbe, const SFrameScene& scene);
    // Into `target`: the world seen in (mirrored) or beyond the plane through `planePoint`
    // with normal `planeNormal`, clipped at the plane.
    bool DrawPlanarView(graph::CRenderTarget& target, const geometry::SMatrix4& view,
                        const geometry::SVector3& eye, const geometry::SVector3& planePoint,
                        const geometry::SVector3& planeNormal, const geometry::SMatrix4& projection,
                        const geometry::SMatrix4& shadow, float farDistance, bool isMirrored,
                        const SFrameScene& scene);
    bool DrawSky(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                 const SFrameScene& scene);
    bool DrawObjects(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                     const geometry::SMatrix4& shadow, int32_t translucent,
                     const SFrameScene& scene);
    // Two eyes with a headset, the atlas's tiles with an atlas, else the window's one view.
    int32_t GetViewCount(const SFrameScene& scene) const;
    // The size of one view: a tile, an eye or the window.
    static void GetTileSize(int32_t& width, int32_t& height);

    static int32_t GetShadowMapSize(int32_t sizeLevel);

    CSkyDome* GetSkyDome() const { return m_skyDome.get(); }
    graph::CRenderTarget* GetShadowMap() const { return m_shadowMap.get(); }
    graph::CRenderTarget* GetShadowBlurTarget() const;
    graph::CRenderTarget* GetProbeTarget() const { return m_probeTarget.get(); }
    graph::CRenderTarget* GetNormalDepthTarget() const { return m_normalDepthTarget.get(); }
    graph::CRenderTarget* GetSceneColourTarget() const { return m_sceneColourTarget.get(); }
    graph::CRenderTarget* GetTileAtlas() const { return m_tileAtlas.get(); }
    graph::CRenderTarget* GetWaterReflectionTarget() const { return m_waterReflection.get(); }
    graph::CRenderTarget* GetWaterRefractionTarget() const { return m_waterRefraction.get(); }
    graph::CRenderTarget* GetMirrorReflectionTarget() const { return m_mirrorReflection.get(); }
    const CWaterFilter* GetWaterFilter() const { return m_waterFilter.get(); }
    // Whether the last view was seen from inside the field's water.
    bool IsViewerInWater() const { return m_isViewerInWater; }
    const CSSAO* GetAmbientOcclusion() const { return m_ambientOcclusion.get(); }
    const CShadowCamera& GetShadowCamera() const { return m_shadowCamera; }
    // The probe as the previous frame drew it: 512 × 512 pixels of four half floats.
    const CSurface& GetProbeImage() const { return *m_probeImage; }
    const CProjection& GetProbeProjection() const { return m_probeProjection; }
    // Whether this frame's shadow pass drew a map (false with shadows off or nothing to shadow).
    bool IsShadowMapDrawn() const { return m_isShadowMapDrawn; }
    int32_t GetShadowMapSizeLevel() const { return m_shadowMapSizeLevel; }
    // Switching timing on starts the sums from zero.
    void SetPassTimingOn(bool isOn);
    const SPassTimes& GetPassTimes() const { return m_passTimes; }

private:
    bool BindSceneTextures(bool withShadow);
    void FitShadowCamera(const SFrameScene& scene);
    SPolyDrawPass MakePass(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                           const SFrameScene& scene) const;
    // The player body, every character and the field for one pass.
    bool DrawScene(const SPolyDrawPass& pass, const SFrameScene& scene);
    // Where a view draws when it is not post-processed, and where its image ends up.
    bool BeginOutput(int32_t viewIndex, const SFrameScene& scene);
    bool EndOutput(int32_t viewIndex, const SFrameScene& scene);
    bool FinishOutput(int32_t viewIndex, bool isPostProcessed, const SFrameScene& scene);
    bool BeginTile(int32_t viewIndex);
    bool ComposeTiles();
    bool DrawShadowMapPreview();
    // The planar views of a view's water and mirror, before its objects.
    bool DrawPlanarViews(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                         const geometry::SMatrix4& projection, const SFrameScene& scene);
    // The water seen from inside (the underwater filter) or outside (the water surfaces).
    bool DrawWater(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                   const geometry::SMatrix4& projection, const SFrameScene& scene);
    bool BindPlanarTextures(const SFrameScene& scene);
    // The fluid's step after the probe, and its depth pass and composition over a view.
    void StepFluid(const SFrameScene& scene);
    bool DrawFluid(const geometry::SMatrix4& view, const geometry::SVector3& eye,
                   const geometry::SMatrix4& projection, float farDistance,
                   const SFrameScene& scene);

    graph::CGraph& m_graph;
    graph::C3DShaderManager& m_shaders;
    CProjection m_probeProjection;
    std::unique_ptr<graph::CRenderTarget> m_probeTarget;
    std::unique_ptr<CSurface> m_probeImage;
    bool m_isProbeDrawn = false;
    std::unique_ptr<CSkyDome> m_skyDome;
    std::unique_ptr<graph::CTexture> m_environmentMap;
    std::unique_ptr<graph::CTexture> m_irradianceMap;
    std::unique_ptr<graph::CRenderTarget> m_shadowMap;
    std::unique_ptr<CBlurFilter> m_shadowBlur;
    std::unique_ptr<CSpriteShader> m_shadowMapPreview;
    int32_t m_shadowMapSizeLevel = 0;
    std::unique_ptr<graph::CRenderTarget> m_sceneColourTarget;
    std::unique_ptr<graph::CRenderTarget> m_compositeColourTarget;
    std::unique_ptr<graph::CRenderTarget> m_normalDepthTarget;
    std::unique_ptr<CSSAO> m_ambientOcclusion;
    std::unique_ptr<CSpriteShader> m_viewSpriteShader;
    std::unique_ptr<graph::CRenderTarget> m_waterReflection;
    std::unique_ptr<graph::CRenderTarget> m_waterRefraction;
    std::unique_ptr<graph::CRenderTarget> m_mirrorReflection;
    std::unique_ptr<CWaterFilter> m_waterFilter;
    // The water's box in the world and whether the view's eye is inside it.
    geometry::SVector3 m_waterMinimum;
    geometry::SVector3 m_waterMaximum;
    bool m_isViewerInWater = false;
    // Where the view goes while it is drawn: the scene colour target, or after the underwater
    // filter the composite target.
    graph::CRenderTarget* m_postTarget = nullptr;
    std::unique_ptr<graph::CRenderTarget> m_tileAtlas;
    std::unique_ptr<CSpriteShader> m_tileSpriteShader;
    CShadowCamera m_shadowCamera;
    geometry::SMatrix4 m_shadowMatrix;
    bool m_isShadowMapDrawn = false;
    bool m_isPassTimingOn = false;
    SPassTimes m_passTimes;
};
