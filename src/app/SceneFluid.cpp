/*
 * Owns the scene's fluid. Create builds, in order, the compute view, a depth target of the view
 * size, its blur and the composition shader, and stops at the first failure. Each frame, Step
 * advances the particles against colliders from GatherColliders, DrawDepth renders them as depth
 * over the scene and blurs it, and Composite shades that blurred depth into the picture. Fire adds
 * droplets and Clear empties them; SetScaleClass also clears, so particles made at one scale never
 * run under another. Fire, Clear, DrawDepth and Composite use the members Create makes without
 * checking them.
 */
#include "app/SceneFluid.h"

#include "app/Config.h"
#include "bullet/PolyRigidBody.h"
#include "character/Character.h"
#include "character/CharacterManager.h"
#include "fluid/FluidCSView.h"
#include "fluid/FluidShader.h"
#include "foundation/Trace.h"
#include "graph/BlurFilter.h"
#include "graph/Graph.h"
#include "graph/RenderParam.h"
#include "graph/RenderTarget.h"
#include "model/PolyObject.h"

#include <algorithm>

CSceneFluid::CSceneFluid(graph::CGraph& graph) : m_graph(graph) {}

CSceneFluid::~CSceneFluid() = default;

bool CSceneFluid::Create(int32_t width, int32_t height, int32_t sampleCount, const CConfig& config)
{
    // The compute view comes first because SetScaleClass at the end of Create clears it.
    m_csView = std::make_unique<fluid::CFluidCSView>();
    if (!m_csView->Create(m_graph)) {
        TraceLine("CreateFluid: %s\n", m_csView->GetErrorText().c_str());
        return false;
    }
    m_depthTarget = std::make_unique<graph::CRenderTarget>(&m_graph);
    // The scene's sample count is passed so that DrawDepth can share the scene's depth; this
    // failure returns without a trace line, unlike the others.
    if (!m_depthTarget->Create(width, height, kDepthTargetType, sampleCount, true)) return false;
    m_blur = std::make_unique<CBlurFilter>();
    if (!m_blur->Create(m_graph, width, height, kDepthTargetType, kBlurType)) {
        TraceLine("CreateFluid: %s\n", m_blur->GetErrorText().c_str());
        return false;
    }
    m_shader = std::make_unique<fluid::CFluidShader>();
    if (!m_shader->Create(m_graph)) {
        TraceLine("CreateFluid: %s\n", m_shader->GetErrorText().c_str());
        return false;
    }
    SetScaleClass(config.fluidScale);
    SetAppearance(config.fluidColor, config.fluidParameters);
    return true;
}

void CSceneFluid::Fire(const geometry::SVector3& origin, const geometry::SVector3& direction,
                       const geometry::SVector3& side, float speed, int32_t quality)
{
    // Droplet particles are sized by the particle radius of the current scale class.
    const std::vector<fluid::SDropletParticle> droplet =
        m_droplets.Build(origin, direction, side, speed, quality, m_fluid.GetParticleRadius());
    // The domain spans the grid's cells at one kernel radius each, floored at 0.01; a kernel
    // radius of 0.004 still gives 0.01 per cell.
    m_csView->SetDomainSize(static_cast<float>(fluid::CFluidCSView::kGridCells) *
                            std::max(m_fluid.GetKernelRadius(), 0.01f));
    // If AddParticles fails, the short-circuit skips CreateBuffers and both failures write the
    // same trace line.
    if (!m_csView->AddParticles(droplet, m_graph) || !m_csView->CreateBuffers(m_graph)) {
        TraceLine("FluidCSView AddParticleList error\n");
    }
}

void CSceneFluid::Clear()
{
    m_csView->Clear();
}

void CSceneFluid::SetScaleClass(int32_t scaleClass)
{
    m_fluid.SetScaleClass(scaleClass);
    Clear();
}

void CSceneFluid::SetAppearance(const float* colour, const float* parameters)
{
    m_shader->SetColour(colour);
    m_shader->SetParameters(parameters);
}

bool CSceneFluid::HasParticles() const
{
    // Checks the pointer, so it is callable before Create or after a failed one.
    return m_csView && m_csView->GetCount() > 0;
}

bool CSceneFluid::Step(const geometry::SMatrix4& viewer, const geometry::SVector3& viewerPosition,
                       const geometry::SVector3& viewerDirection,
                       const geometry::SMatrix4& probeProjection, float probeFar,
                       graph::CTexture& probe, const std::vector<geometry::SMatrix4>& colliders)
{
    // With no particles nothing is stepped and the frame counts as a success.
    if (!HasParticles()) return true;
    // A viewer at height 1.6 puts the reference at 3.6.
    m_csView->SetReference(viewerPosition + geometry::SVector3{0.0f, kReferenceRaise, 0.0f});
    fluid::SFluidStepView view;
    view.viewer = viewer;
    view.probeProjection = probeProjection;
    view.probeFar = probeFar;
    view.viewerDirection = viewerDirection;
    return m_csView->Step(view, colliders, m_fluid, probe, m_graph);
}

bool CSceneFluid::DrawDepth(const geometry::SMatrix4& view, const geometry::SMatrix4& projection,
                            float farDistance, graph::CRenderTarget& sceneTarget)
{
    // The scene's depth hides the particles behind it; a target whose samples differ from the
    // scene's cannot share its depth and shows every particle.
    if (!m_depthTarget->BeginWithDepthOf(sceneTarget)) {
        if (!m_depthTarget->Begin()) return false;
        m_depthTarget->ClearDepth();
    }
    // The first channel is cleared to the far distance, so pixels without a particle read as far
    // away to the blur and the composition.
    m_depthTarget->Clear(farDistance, 0.0f, 0.0f, 0.0f);
    // The camera's right and up vectors are the view's first two columns.
    const geometry::SVector3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
    const geometry::SVector3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
    const bool isDrawn = m_csView->DrawParticles(view, projection, right, up,
                                                 m_fluid.GetParticleRadius(), farDistance, m_graph);
    // Bindings are reset whatever the draw returned, before the target ends.
    m_graph.ResetBindings();
    // The target is ended even after a failed draw, keeping Begin and End paired; resolve and blur
    // are then skipped.
    if (!m_depthTarget->End() || !isDrawn) return false;
    m_depthTarget->Resolve();
    return m_blur->Apply(*m_depthTarget, m_graph);
}

bool CSceneFluid::Composite(const geometry::SMatrix4& projection, graph::CTexture& environmentMap,
                            graph::CTexture& irradianceMap,
                            const geometry::SVector3& lightDirection, const geometry::SVector3& eye,
                            const CRenderParam& render)
{
    // Reads the blur's target, so DrawDepth must have run this frame for the depth to be current.
    return m_shader->Composite(projection, *m_blur->GetTarget(), environmentMap, irradianceMap,
                               lightDirection, eye, render, m_graph);
}

void CSceneFluid::GatherColliders(const CCharacterManager* characters,
                                  std::vector<geometry::SMatrix4>& colliders)
{
    // Read from the bodies in place: the list keeps its storage, so a frame allocates nothing.
    colliders.clear();
    // A null manager leaves the list empty.
    for (size_t i = 0; characters != nullptr && i < characters->GetCount(); ++i) {
        CCharacter* character = characters->GetCharacter(static_cast<int>(i));
        if (character == nullptr || !character->GetModel().IsLoaded()) continue;
        const CPolyObject& model = character->GetModel();
        // The bodies lie in the world with the model's placement; the drawing scale is applied
        // about the model's origin, as the model is drawn: placement⁻¹ × world.
        const geometry::SMatrix4 scaling =
            geometry::Multiply(geometry::Inverse(model.GetPlacement()), model.GetWorldMatrix());
        for (const auto& rigid : character->GetRigidBody().GetRigids()) {
            // Shape values above 2 are treated as 2, so 3 becomes 2.
            const auto shape =
                static_cast<fluid::CFluidCSView::EColliderShape>(std::min<int>(rigid->shape, 2));
            // The body's transform is applied first, then the model's scaling about its origin.
            colliders.push_back(fluid::CFluidCSView::MakeCollider(
                shape, rigid->size, geometry::Multiply(rigid->GetTransform(), scaling)));
        }
    }
}
