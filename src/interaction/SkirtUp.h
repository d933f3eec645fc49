// A model's skirt: its skirt bones gathered into chains when the model is loaded, split into a
// front set and a back set that lift while the viewer looks at them and the switch is on.
#pragma once

#include "foundation/MathTypes.h"
#include "interaction/SkirtBoneSet.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CPolySkeleton;
struct SPolyDrawPass;

namespace graph {
class CGraph;
}

namespace interaction {

class CSkirtUp {
public:
    // Degrees around the skirt's centre from +X towards +Z: the front faces -Z, the back +Z.
    static constexpr float kFrontFrom = 225.0f;
    static constexpr float kFrontTo = 315.0f;
    static constexpr float kBackFrom = 45.0f;
    static constexpr float kBackTo = 135.0f;

    CSkirtUp() = default;
    virtual ~CSkirtUp() = default;

    // At the end of every model load: both sets made anew from the skeleton. A model without
    // skirt bones, or whose skirt bones branch, gets empty sets. False only when a marker cannot
    // be created on the device, which fails the load.
    bool Build(const CPolySkeleton& skeleton, graph::CGraph& graph);
    void Clear();

    void SetEnabled(bool on) { m_isEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return m_isEnabled != 0; }

    // The front set and then the back set.
    void Update(CPolySkeleton& skeleton, const geometry::SVector3& head,
                const geometry::SVector3& front, double milliseconds,
                const geometry::SMatrix4& world);
    bool DrawMarkers(const SPolyDrawPass& pass, graph::CGraph& graph) const;

    const CSkirtBoneSet& GetFrontSet() const { return m_frontSet; }
    const CSkirtBoneSet& GetBackSet() const { return m_backSet; }

    // Whether a bone takes part in a skirt: shown, named with "スカート" or "ｽｶｰﾄ", and neither
    // the skirt's own parent bone "スカート" nor one named with "親" or "センター".
    static bool IsSkirtBone(bool isVisible, std::string_view name);
    // The skirt bones of `skeleton` in chains, root first, in the model's order; empty when a
    // skirt bone has two skirt-bone children.
    static std::vector<std::vector<int32_t>> MakeChains(const CPolySkeleton& skeleton);

private:
    uint8_t m_isEnabled = 0;
    CSkirtBoneSet m_frontSet;
    CSkirtBoneSet m_backSet;
};

}  // namespace interaction
