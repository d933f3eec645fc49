// The skirt chains on one side of a model (front or back) with the sphere around them: the set
// lifts while the skirt switch is on and the viewer looks into the sphere from the side the
// set faces.
#pragma once

#include "foundation/MathTypes.h"
#include "interaction/SkirtBoneList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPolySkeleton;
class CSphereObject;
struct SPolyDrawPass;

namespace graph {
class CGraph;
}

namespace interaction {

// A sphere in model space: centre (metres) and radius.
struct CSphere {
    geometry::SVector3 centre;
    float radius = 0.0f;
};

class CSkirtBoneSet {
public:
    // The marker's two shading values: fixed, and this while the set is not looked at (0 while
    // it is). They are its opacity and its green and blue, so it shows pink, red when looked at.
    static constexpr float kMarkerShade = 0.5f;
    // A set around a single bone has no size; its marker is drawn this large (metres) instead.
    static constexpr float kSmallestMarkerRadius = 0.005f;

    CSkirtBoneSet();
    virtual ~CSkirtBoneSet();
    CSkirtBoneSet(const CSkirtBoneSet&) = delete;
    CSkirtBoneSet& operator=(const CSkirtBoneSet&) = delete;

    // Takes the chains whose roots lie between `fromDegrees` and `toDegrees` (inclusive) around
    // the skirt's centre `centre` (model space), measured from +X towards +Z in the horizontal
    // plane, and makes their sphere and marker. `chains` are skeleton indices, root first.
    // False only when the marker cannot be created on the device.
    bool Build(const CPolySkeleton& skeleton, const std::vector<std::vector<int32_t>>& chains,
               const geometry::SVector3& centre, float fromDegrees, float toDegrees,
               graph::CGraph& graph);
    void Clear();

    // After the physics step: the sphere follows the first chain's root, the set is looked at or
    // not, and each chain blends towards lifted or hanging. `head` and `front` are the viewer's
    // head and its unit front vector in world space, `world` the model's world matrix.
    void Update(bool isSkirtEnabled, CPolySkeleton& skeleton, const geometry::SVector3& head,
                const geometry::SVector3& front, double milliseconds,
                const geometry::SMatrix4& world);
    // Draws the sphere at its world centre; a set without chains draws nothing.
    bool DrawMarker(const SPolyDrawPass& pass, graph::CGraph& graph) const;

    const std::vector<CSkirtBoneList>& GetChains() const { return m_chains; }
    const CSphere& GetSphere() const { return m_sphere; }
    const geometry::SVector3& GetWorldCentre() const { return m_worldCentre; }
    bool IsLookedAt() const { return m_isLookedAt != 0; }
    const CSphereObject* GetMarker() const { return m_marker.get(); }

private:
    bool IsLookedAtFrom(const geometry::SVector3& head, const geometry::SVector3& front,
                        const geometry::SMatrix4& rootToWorld) const;

    std::vector<CSkirtBoneList> m_chains;
    CSphere m_sphere;
    geometry::SVector3 m_worldCentre;
    uint8_t m_isLookedAt = 0;
    std::unique_ptr<CSphereObject> m_marker;
};

}  // namespace interaction
