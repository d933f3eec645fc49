// The scene's particle fluid: the simulation parameters, the particles on the GPU, the fluid
// depth target with its blur and the composition, made when the view size is set on a device
// with compute shaders. The scene view fires and clears it; the frame steps, draws and
// composites it.
#pragma once

#include "fluid/DropletBuilder.h"
#include "fluid/Fluid.h"
#include "foundation/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBlurFilter;
class CCharacterManager;
class CConfig;
class CPolyObject;
class CRenderParam;

namespace fluid {
class CFluidCSView;
class CFluidShader;
}  // namespace fluid

namespace graph {
class CGraph;
class CRenderTarget;
class CTexture;
}  // namespace graph

class CSceneFluid {
public:
    // The fluid depth: R32F, and its type-4 blur.
    static constexpr int kDepthTargetType = 6;
    static constexpr int kBlurType = 4;
    static constexpr float kReferenceRaise = 2.0f;

    explicit CSceneFluid(graph::CGraph& graph);
    virtual ~CSceneFluid();
    CSceneFluid(const CSceneFluid&) = delete;
    CSceneFluid& operator=(const CSceneFluid&) = delete;

    // The GPU view, the fluid depth target of the view size, its blur and the composition,
    // then the scale class, colour and parameters of the configuration.
    bool Create(int32_t width, int32_t height, int32_t sampleCount, const CConfig& config);

    // A droplet from `origin` along `direction`; a failure only writes a trace line.
    void Fire(const geometry::SVector3& origin, const geometry::SVector3& direction,
              const geometry::SVector3& side, float speed, int32_t quality);
    void Clear();
    // Any value is stored and clears the fluid; 0 … 3 set the parameters.
    void SetScaleClass(int32_t scaleClass);
    void SetAppearance(const float* colour, const float* parameters);
    bool HasParticles() const;

    // One frame's step: the grid follows the viewer, raised by 2 m.
    bool Step(const geometry::SMatrix4& viewer, const geometry::SVector3& viewerPosition,
              const geometry::SVector3& viewerDirection, const geometry::SMatrix4& probeProjection,
              float probeFar, graph::CTexture& probe,
              const std::vector<geometry::SMatrix4>& colliders);
    // The fluid depth pass over the scene drawn into `sceneTarget` (whose depth hides the
    // particles behind the scene), then its blur.
    bool DrawDepth(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                   float farDistance, graph::CRenderTarget& sceneTarget);
    bool Composite(const geometry::SMatrix4& projection, graph::CTexture& environmentMap,
                   graph::CTexture& irradianceMap, const geometry::SVector3& lightDirection,
                   const geometry::SVector3& eye, const CRenderParam& render);

    // One collider per rigid body of every loaded character, in the world with the
    // character's drawing scale.
    static void GatherColliders(const CCharacterManager* characters,
                                std::vector<geometry::SMatrix4>& colliders);

    const fluid::CFluid& GetFluid() const { return m_fluid; }
    fluid::CFluidCSView& GetCSView() { return *m_csView; }
    const fluid::CFluidCSView& GetCSView() const { return *m_csView; }
    graph::CRenderTarget* GetDepthTarget() const { return m_depthTarget.get(); }
    const fluid::CFluidShader& GetShader() const { return *m_shader; }

private:
    graph::CGraph& m_graph;
    fluid::CFluid m_fluid;
    fluid::CDropletBuilder m_droplets;
    std::unique_ptr<fluid::CFluidCSView> m_csView;
    std::unique_ptr<graph::CRenderTarget> m_depthTarget;
    std::unique_ptr<CBlurFilter> m_blur;
    std::unique_ptr<fluid::CFluidShader> m_shader;
};
