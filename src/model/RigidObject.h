// The view of one rigid body: its shape as lines in the body's own frame (metres), in the
// colour of its mode, drawn where the body is now.
#pragma once

#include "foundation/MathTypes.h"
#include "model/DebugMesh.h"
#include "model/PolyPhysics.h"

#include <vector>

class CRigidObject {
public:
    // Segments of a full circle of the sphere and the capsule; half circles take half.
    static constexpr int kCircleSegments = 16;
    // Colours by mode: follows its bone green, simulated red, simulated with bone position
    // orange; opaque.
    static constexpr float kModeColours[3][4] = {
        {0.2f, 0.9f, 0.3f, 1.0f}, {1.0f, 0.25f, 0.2f, 1.0f}, {1.0f, 0.65f, 0.1f, 1.0f}};

    CRigidObject() = default;
    virtual ~CRigidObject() = default;
    CRigidObject(const CRigidObject&) = delete;
    CRigidObject& operator=(const CRigidObject&) = delete;

    // False for an unknown shape or mode, or when the device buffer cannot be made.
    bool Create(const SPolyRigidShape& shape, graph::CGraph& graph);
    // Scene space, as the physics layer gives it.
    void SetTransform(const geometry::SMatrix4& transform) { m_transform = transform; }
    const geometry::SMatrix4& GetTransform() const { return m_transform; }
    bool Draw(const SPolyDrawPass& pass, graph::CGraph& graph) const;
    const float* GetColour() const { return kModeColours[m_mode]; }

    // The shape's outline as pairs of points in the body's frame: a sphere as three great
    // circles; a box as its twelve edges; a capsule, lying along y, as a circle at each end of
    // its straight part, four lines between them and two half circles over each end.
    static std::vector<geometry::SVector3> MakeOutline(const SPolyRigidShape& shape);

private:
    CDebugMesh m_mesh;
    geometry::SMatrix4 m_transform;
    int m_mode = 0;
};
