// The bone view: one line from each visible bone to its tail, following the pose. The ends are
// in model space; the model's world matrix places them.
#pragma once

#include "foundation/MathTypes.h"
#include "model/DebugMesh.h"

#include <cstdint>
#include <vector>

class CPolySkeleton;

class CBoneObject {
public:
    // Light blue, opaque.
    static constexpr float kColour[4] = {0.3f, 0.7f, 1.0f, 1.0f};

    CBoneObject() = default;
    virtual ~CBoneObject() = default;
    CBoneObject(const CBoneObject&) = delete;
    CBoneObject& operator=(const CBoneObject&) = delete;

    // A line for every visible bone with a tail: the tail bone, or a tail offset that is not
    // zero. A skeleton without such bones gives no lines and no device buffer. False only when
    // the device buffer cannot be made.
    bool Create(const CPolySkeleton& skeleton, graph::CGraph& graph);
    void Clear();
    // The ends from the bones' current world matrices; the tail offset turns with its bone.
    bool Update(const CPolySkeleton& skeleton);
    bool Draw(const SPolyDrawPass& pass, const geometry::SMatrix4& world,
              graph::CGraph& graph) const;

    size_t GetLineCount() const { return m_lines.size(); }
    // Two points per line, bone first, as last updated.
    const std::vector<geometry::SVector3>& GetPoints() const { return m_points; }

private:
    struct SLine {
        int32_t bone = -1;
        int32_t tailBone = -1;  // -1: the tail offset
        geometry::SVector3 tailOffset;
    };

    void ComputePoints(const CPolySkeleton& skeleton);

    std::vector<SLine> m_lines;
    std::vector<geometry::SVector3> m_points;
    CDebugMesh m_mesh;
};
