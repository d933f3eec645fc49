/*
 * Builds one side's skirt set from the chains whose roots fall inside an angle range, with a
 * sphere around their bones' bind positions. Each frame it carries that sphere with the first
 * chain's root, decides whether the viewer looks into it and drives every chain's blend. Build
 * must come before Update and DrawMarker; a set that took no chains has no marker, and both calls
 * then do nothing.
 */
#include "interaction/SkirtBoneSet.h"

#include "interaction/BoundingBox.h"
#include "model/PolyBone.h"
#include "model/PolySkeleton.h"
#include "model/SphereObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using geometry::SVector3;

namespace interaction {

namespace {

constexpr float kDegreesPerRadian = 57.295776f;

// Degrees from +X towards +Z, 0 up to 360.
float HorizontalAngle(const SVector3& offset)
{
    // atan2 gives -180 to 180 degrees; an offset along -Z gives -90, kept as 270.
    float angle = std::atan2(offset.z, offset.x) * kDegreesPerRadian;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

}  // namespace

CSkirtBoneSet::CSkirtBoneSet() = default;

CSkirtBoneSet::~CSkirtBoneSet() = default;

void CSkirtBoneSet::Clear()
{
    m_marker.reset();
    m_chains.clear();
    m_sphere = {};
    m_worldCentre = {};
    m_isLookedAt = 0;
}

bool CSkirtBoneSet::Build(const CPolySkeleton& skeleton,
                          const std::vector<std::vector<int32_t>>& chains, const SVector3& centre,
                          float fromDegrees, float toDegrees, graph::CGraph& graph)
{
    Clear();
    SBoundingBox box;
    for (const std::vector<int32_t>& chain : chains) {
        const SVector3 offset = skeleton.GetBone(chain.front()).bindPosition - centre;
        const float angle = HorizontalAngle(offset);
        if (angle < fromDegrees || angle > toDegrees) continue;
        // No lift at the ends of the range, the most at its middle.
        const float t = (angle - fromDegrees) / (toDegrees - fromDegrees);
        const float liftAngle =
            std::sin(std::numbers::pi_v<float> * t) * CSkirtBoneList::kLargestLiftAngle;
        // The outward direction drops the height; the chain normalizes it.
        m_chains.emplace_back(chain, SVector3{offset.x, 0.0f, offset.z}, liftAngle);
        for (int32_t index : chain) box.Add(skeleton.GetBone(index).bindPosition);
    }
    if (m_chains.empty()) return true;
    m_sphere.centre = box.GetCentre();
    m_sphere.radius = box.GetHalfDiagonal();
    m_marker = std::make_unique<CSphereObject>();
    return m_marker->Create(std::max(m_sphere.radius, kSmallestMarkerRadius),
                            CSphereObject::kMarkerSegments, CSphereObject::kMarkerSegments, graph);
}

void CSkirtBoneSet::Update(bool isSkirtEnabled, CPolySkeleton& skeleton, const SVector3& head,
                           const SVector3& front, double milliseconds,
                           const geometry::SMatrix4& world)
{
    if (m_chains.empty()) return;
    const int32_t rootIndex = m_chains.front().GetBones().front();
    if (static_cast<size_t>(rootIndex) >= skeleton.GetBoneCount()) return;
    const CPolyBone& root = skeleton.GetBone(static_cast<size_t>(rootIndex));
    // The sphere moves with the first chain's root.
    const geometry::SMatrix4 rootToWorld = geometry::Multiply(root.worldMatrix, world);
    // The centre's offset from the root's bind position goes through the root's current world
    // matrix and then the model's, so the sphere follows the root as it moves and turns.
    m_worldCentre = geometry::TransformCoord(m_sphere.centre - root.bindPosition, rootToWorld);
    // Decided every frame, switch on or off, so the marker's colour tracks the gaze either way.
    m_isLookedAt = IsLookedAtFrom(head, front, rootToWorld) ? 1 : 0;
    const bool isLifted = isSkirtEnabled && IsLookedAt();
    for (CSkirtBoneList& chain : m_chains) chain.Update(skeleton, isLifted, milliseconds);
}

// The set faces the viewer and the ray from the head along the front vector meets the sphere.
bool CSkirtBoneSet::IsLookedAtFrom(const SVector3& head, const SVector3& front,
                                   const geometry::SMatrix4& rootToWorld) const
{
    const SVector3 outward = geometry::TransformNormal(m_chains.front().GetOutward(), rootToWorld);
    // Facing means the viewer's front points against the set's outward direction; a NaN product
    // fails this test.
    if (!(geometry::Dot(outward, front) < 0.0f)) return false;
    const SVector3 fromCentre = head - m_worldCentre;
    const float v = geometry::Dot(fromCentre, fromCentre) - m_sphere.radius * m_sphere.radius;
    const float s = geometry::Dot(front, fromCentre);
    // A head inside the sphere counts; otherwise the centre must lie ahead (s <= 0) and the ray
    // pass close enough. A head 1 m from the centre, radius 0.2, looking straight at it gives s =
    // -1, v = 0.96, s*s - v = 0.04, a hit.
    return (v <= 0.0f || s <= 0.0f) && s * s - v >= 0.0f;
}

bool CSkirtBoneSet::DrawMarker(const SPolyDrawPass& pass, graph::CGraph& graph) const
{
    if (m_chains.empty() || m_marker == nullptr) return true;
    const float shade = IsLookedAt() ? 0.0f : kMarkerShade;
    const float colour[4] = {1.0f, shade, shade, kMarkerShade};
    return m_marker->Draw(pass, geometry::TranslationMatrix(m_worldCentre), colour, graph);
}

}  // namespace interaction
