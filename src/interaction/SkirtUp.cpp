/*
 * Finds a model's skirt bones by name and links them into parent-to-child chains. It hands the
 * same chain list to a front and a back set, and each set keeps only the chains whose roots lie in
 * its angle range around the roots' common centre. Build runs once per load; Update and
 * DrawMarkers pass straight to both sets, front first. A root at 0 or 180 degrees lies in neither
 * range and is never lifted.
 */
#include "interaction/SkirtUp.h"

#include "interaction/BoundingBox.h"
#include "model/PolyBone.h"
#include "model/PolySkeleton.h"

#include <algorithm>

namespace interaction {

namespace {

constexpr std::string_view kSkirt = "\x83\x58\x83\x4A\x81\x5B\x83\x67";   // スカート
constexpr std::string_view kHalfWidthSkirt = "\xBD\xB6\xB0\xC4";          // ｽｶｰﾄ
constexpr std::string_view kParent = "\x90\x65";                          // 親
constexpr std::string_view kCentre = "\x83\x5A\x83\x93\x83\x5E\x81\x5B";  // センター

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

}  // namespace

bool CSkirtUp::IsSkirtBone(bool isVisible, std::string_view name)
{
    // Name tests are substring matches; only the exact skirt name is excluded by equality, so
    // longer names containing it still qualify.
    return isVisible && (Contains(name, kSkirt) || Contains(name, kHalfWidthSkirt)) &&
           name != kSkirt && !Contains(name, kParent) && !Contains(name, kCentre);
}

std::vector<std::vector<int32_t>> CSkirtUp::MakeChains(const CPolySkeleton& skeleton)
{
    const size_t count = skeleton.GetBoneCount();
    std::vector<uint8_t> isSelected(count, 0);
    size_t unplaced = 0;
    for (size_t i = 0; i < count; ++i) {
        const CPolyBone& bone = skeleton.GetBone(i);
        isSelected[i] = IsSkirtBone(bone.isVisible, bone.name) ? 1 : 0;
        unplaced += isSelected[i];
    }
    auto isSelectedBone = [&](int32_t index) {
        // A parent index of -1 or past the end counts as not a skirt bone, so such a bone starts a
        // chain.
        return index >= 0 && static_cast<size_t>(index) < count && isSelected[index] != 0;
    };
    // Roots: skirt bones whose parent is not one.
    std::vector<std::vector<int32_t>> chains;
    std::vector<uint8_t> isPlaced(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!isSelected[i] || isSelectedBone(skeleton.GetBone(i).parent)) continue;
        chains.push_back({static_cast<int32_t>(i)});
        isPlaced[i] = 1;
        --unplaced;
    }
    // Each pass hangs every bone whose parent ends a chain below it; a pass that places nothing
    // means a skirt bone branches, which no chain can hold.
    while (unplaced > 0) {
        size_t placedThisPass = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!isSelected[i] || isPlaced[i]) continue;
            const int32_t parent = skeleton.GetBone(i).parent;
            // If skirt bone A has skirt children B and C, B is appended to A's chain and C then
            // finds no chain ending at A, so a later pass places nothing.
            auto chain = std::find_if(chains.begin(), chains.end(),
                                      [&](const auto& c) { return c.back() == parent; });
            if (chain == chains.end()) continue;
            chain->push_back(static_cast<int32_t>(i));
            isPlaced[i] = 1;
            ++placedThisPass;
        }
        // One branch empties the whole result, leaving both sets without chains.
        if (placedThisPass == 0) return {};
        unplaced -= placedThisPass;
    }
    return chains;
}

void CSkirtUp::Clear()
{
    m_frontSet.Clear();
    m_backSet.Clear();
}

bool CSkirtUp::Build(const CPolySkeleton& skeleton, graph::CGraph& graph)
{
    Clear();
    const std::vector<std::vector<int32_t>> chains = MakeChains(skeleton);
    if (chains.empty()) return true;
    // The centre of the box around the chains' roots.
    SBoundingBox roots;
    for (const auto& chain : chains) roots.Add(skeleton.GetBone(chain.front()).bindPosition);
    const geometry::SVector3 centre = roots.GetCentre();
    const bool isFrontBuilt =
        m_frontSet.Build(skeleton, chains, centre, kFrontFrom, kFrontTo, graph);
    const bool isBackBuilt = m_backSet.Build(skeleton, chains, centre, kBackFrom, kBackTo, graph);
    // Both sets are built before the results are combined, so a failed front marker does not stop
    // the back set.
    return isFrontBuilt && isBackBuilt;
}

void CSkirtUp::Update(CPolySkeleton& skeleton, const geometry::SVector3& head,
                      const geometry::SVector3& front, double milliseconds,
                      const geometry::SMatrix4& world)
{
    m_frontSet.Update(IsEnabled(), skeleton, head, front, milliseconds, world);
    m_backSet.Update(IsEnabled(), skeleton, head, front, milliseconds, world);
}

bool CSkirtUp::DrawMarkers(const SPolyDrawPass& pass, graph::CGraph& graph) const
{
    // The && stops at a failed front draw, so the back marker is then not drawn.
    return m_frontSet.DrawMarker(pass, graph) && m_backSet.DrawMarker(pass, graph);
}

}  // namespace interaction
