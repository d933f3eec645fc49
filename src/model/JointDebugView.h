// The joint view: a small solid box at every joint that connects two bodies, drawn where the
// joint is now (its frame in its first body, carried along with that body).
#pragma once

#include "foundation/MathTypes.h"
#include "model/DebugMesh.h"

#include <vector>

class IPolyPhysics;

class CJointDebugView {
public:
    // Edge length of the box marker, metres.
    static constexpr float kBoxSize = 0.01f;
    // Magenta, opaque.
    static constexpr float kColour[4] = {1.0f, 0.3f, 1.0f, 1.0f};

    CJointDebugView() = default;
    virtual ~CJointDebugView() = default;
    CJointDebugView(const CJointDebugView&) = delete;
    CJointDebugView& operator=(const CJointDebugView&) = delete;

    bool Create(graph::CGraph& graph);
    void Clear();
    void Update(const IPolyPhysics& physics);
    bool Draw(const SPolyDrawPass& pass, graph::CGraph& graph) const;

    // Scene space, one per connected joint, as last updated.
    const std::vector<geometry::SMatrix4>& GetTransforms() const { return m_transforms; }

private:
    CDebugMesh m_box;
    std::vector<geometry::SMatrix4> m_transforms;
};
