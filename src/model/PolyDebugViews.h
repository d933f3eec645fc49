// The debug views of one model, built with it and kept in step with its pose each frame: bone
// lines, rigid body shapes, joint markers and the marker sphere at the point the model's sound
// comes from. Each is drawn only when the pass switches it on, over everything drawn before it.
#pragma once

#include "foundation/MathTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CBoneObject;
class CJointDebugView;
class CPolySkeleton;
class CRigidObject;
class CSphereObject;
class IPolyPhysics;
struct SPolyDrawPass;

namespace graph {
class CGraph;
}

// Which debug views a pass draws; all off by default.
struct SDebugViewSwitches {
    bool isBoneViewOn = false;       // lines from each bone to its tail
    bool isRigidBodyViewOn = false;  // body shapes in their mode colours
    bool isJointViewOn = false;      // box markers at the joints
    bool isMarkerOn = false;         // the marker sphere
    // The spheres of the skirt sets, pink, red while looked at; drawn by whoever owns them.
    bool isInteractionMarkerOn = false;

    bool IsAnyOn() const
    {
        return isBoneViewOn || isRigidBodyViewOn || isJointViewOn || isMarkerOn ||
               isInteractionMarkerOn;
    }
};

class CPolyDebugViews {
public:
    // The marker sphere: radius in metres, and yellow at half transparency.
    static constexpr float kMarkerRadius = 0.03f;
    static constexpr float kMarkerColour[4] = {1.0f, 0.9f, 0.1f, 0.5f};

    CPolyDebugViews();
    virtual ~CPolyDebugViews();
    CPolyDebugViews(const CPolyDebugViews&) = delete;
    CPolyDebugViews& operator=(const CPolyDebugViews&) = delete;

    // Bone lines from the skeleton; a shape for each body and the joint markers when the
    // model has physics; the marker sphere for a model with bones. False when a device buffer
    // cannot be made.
    bool Build(const CPolySkeleton& skeleton, const IPolyPhysics* physics, graph::CGraph& graph);
    void Clear();
    // Bone lines from the current world matrices, bodies and joints where the physics has them
    // now, the marker at `markerPosition` (scene space).
    bool Update(const CPolySkeleton& skeleton, const IPolyPhysics* physics,
                const geometry::SVector3& markerPosition);
    // Draws the views the pass switches on, in the order bones, bodies, joints, marker, with
    // alpha blending and without the depth test, so that they show through the model; the
    // translucent colour pass draws them, other passes nothing. `world` places the bone
    // lines (the model's world matrix).
    bool Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world, graph::CGraph& graph);

    // Runs `draw` when the pass is the one that shows debug views, with alpha blending and
    // without the depth test; true when the pass shows none.
    static bool DrawOverlay(const SPolyDrawPass& pass, graph::CGraph& graph,
                            const std::function<bool()>& draw);
    // Whether DrawOverlay would draw in this pass.
    static bool ShowsOverlay(const SPolyDrawPass& pass);

    const CBoneObject* GetBoneObject() const { return m_boneObject.get(); }
    const std::vector<std::unique_ptr<CRigidObject>>& GetRigidObjects() const
    {
        return m_rigidObjects;
    }
    const CJointDebugView* GetJointView() const { return m_jointView.get(); }
    const CSphereObject* GetMarker() const { return m_marker.get(); }
    const geometry::SVector3& GetMarkerPosition() const { return m_markerPosition; }

private:
    bool DrawViews(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
                   graph::CGraph& graph) const;

    std::unique_ptr<CBoneObject> m_boneObject;
    std::vector<std::unique_ptr<CRigidObject>> m_rigidObjects;
    std::unique_ptr<CJointDebugView> m_jointView;
    std::unique_ptr<CSphereObject> m_marker;
    geometry::SVector3 m_markerPosition;
    std::vector<geometry::SMatrix4> m_rigidTransforms;  // reused each frame
};
