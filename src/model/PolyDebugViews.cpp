/*
 * Builds, updates and draws a model's debug views. Build makes the bone lines, one rigid-body
 * object per physics shape, the joint view when physics is given, and a marker sphere for a model
 * with bones. Update then copies each frame's body transforms, joint state and marker position
 * into them. Draw runs DrawViews inside DrawOverlay, which sets blend mode 1 and turns the depth
 * test off while drawing, then restores the earlier blend mode and turns depth back on. Build must
 * come before Update and Draw, and Clear releases everything Build made.
 */
#include "model/PolyDebugViews.h"

#include "model/BoneObject.h"
#include "model/JointDebugView.h"
#include "model/PolyObject.h"
#include "model/PolyPhysics.h"
#include "model/RigidObject.h"
#include "model/SphereObject.h"

#include "graph/Graph.h"
#include "graph/RenderParam.h"

#include <algorithm>

CPolyDebugViews::CPolyDebugViews() = default;

CPolyDebugViews::~CPolyDebugViews() = default;

void CPolyDebugViews::Clear()
{
    m_marker.reset();
    m_jointView.reset();
    m_rigidObjects.clear();
    m_boneObject.reset();
    m_markerPosition = {};
}

bool CPolyDebugViews::Build(const CPolySkeleton& skeleton, const IPolyPhysics* physics,
                            graph::CGraph& graph)
{
    // Build starts from nothing, so a second Build replaces the views instead of adding body
    // objects to the old ones; on a failure, the views made before it stay until the next Clear or
    // Build.
    Clear();
    m_boneObject = std::make_unique<CBoneObject>();
    if (!m_boneObject->Create(skeleton, graph)) return false;
    // Without physics, neither body shapes nor the joint view are made, so Update and DrawViews
    // skip them by their empty vector and null pointer.
    if (physics != nullptr) {
        for (const SPolyRigidShape& shape : physics->GetRigidShapes()) {
            auto object = std::make_unique<CRigidObject>();
            if (!object->Create(shape, graph)) return false;
            m_rigidObjects.push_back(std::move(object));
        }
        m_jointView = std::make_unique<CJointDebugView>();
        if (!m_jointView->Create(graph)) return false;
    }
    // A model with no bones gets no marker, and DrawViews then ignores the marker switch.
    if (skeleton.GetBoneCount() > 0) {
        m_marker = std::make_unique<CSphereObject>();
        if (!m_marker->Create(kMarkerRadius, CSphereObject::kMarkerSegments,
                              CSphereObject::kMarkerSegments, graph)) {
            return false;
        }
    }
    return true;
}

bool CPolyDebugViews::Update(const CPolySkeleton& skeleton, const IPolyPhysics* physics,
                             const geometry::SVector3& markerPosition)
{
    m_markerPosition = markerPosition;
    // Transforms are fetched into the reused member vector, and only as many as both lists hold
    // are applied; for example, 5 transforms and 4 objects sets 4, while 3 transforms leaves the
    // fourth object where it was.
    if (physics != nullptr && !m_rigidObjects.empty()) {
        physics->GetRigidTransforms(m_rigidTransforms);
        const size_t count = std::min(m_rigidTransforms.size(), m_rigidObjects.size());
        for (size_t i = 0; i < count; ++i) m_rigidObjects[i]->SetTransform(m_rigidTransforms[i]);
    }
    if (physics != nullptr && m_jointView) m_jointView->Update(*physics);
    // Without a bone object (before Build or after Clear) this counts as success; otherwise the
    // bone lines' update decides the result.
    return m_boneObject == nullptr || m_boneObject->Update(skeleton);
}

bool CPolyDebugViews::ShowsOverlay(const SPolyDrawPass& pass)
{
    // Debug views appear in one pass only: a colour pass with translucent equal to 1, outside
    // water and reflection passes, and only when at least one switch is on.
    return pass.debugViews.IsAnyOn() && pass.pass == EPolyPass::Colour && pass.translucent == 1 &&
           pass.renderParam != nullptr && pass.renderParam->waterPass == 0 &&
           pass.renderParam->reflectionPass == 0;
}

bool CPolyDebugViews::DrawOverlay(const SPolyDrawPass& pass, graph::CGraph& graph,
                                  const std::function<bool()>& draw)
{
    if (!ShowsOverlay(pass)) return true;
    // The earlier blend mode is saved and put back, but the depth-stencil state is set back to
    // both on rather than to whatever it was before.
    const int blendMode = graph.GetBlendMode();
    graph.SetBlendMode(1);
    graph.SetDepthStencilState(false, false);
    // The draw result is returned only after the state is set back, so a failing draw still leaves
    // blending and depth restored for later drawing.
    const bool isDrawn = draw();
    graph.SetDepthStencilState(true, true);
    graph.SetBlendMode(blendMode);
    return isDrawn;
}

bool CPolyDebugViews::Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                           graph::CGraph& graph)
{
    // The check comes first so that a frame without debug views makes no function object.
    return !ShowsOverlay(pass) ||
           DrawOverlay(pass, graph, [&] { return DrawViews(pass, world, graph); });
}

bool CPolyDebugViews::DrawViews(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                                graph::CGraph& graph) const
{
    const SDebugViewSwitches& views = pass.debugViews;
    // Each view is drawn only when it is switched on and was built; the first failure returns at
    // once, so the views after it are skipped that frame.
    if (views.isBoneViewOn && m_boneObject && !m_boneObject->Draw(pass, world, graph)) {
        return false;
    }
    if (views.isRigidBodyViewOn) {
        for (const auto& object : m_rigidObjects) {
            if (!object->Draw(pass, graph)) return false;
        }
    }
    if (views.isJointViewOn && m_jointView && !m_jointView->Draw(pass, graph)) return false;
    if (views.isMarkerOn && m_marker) {
        // The marker is placed by translation alone from the scene-space position stored by
        // Update; `world` is not applied to it.
        const geometry::SMatrix4 at = geometry::TranslationMatrix(m_markerPosition);
        if (!m_marker->Draw(pass, at, kMarkerColour, graph)) return false;
    }
    return true;
}
