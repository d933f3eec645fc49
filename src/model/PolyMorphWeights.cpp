/*
 * Keeps a model's morph weights and turns them each frame into lists of active vertex, bone and
 * material morphs. Weights reach morphs by name through the morph list's lookup. ApplyIndex walks
 * group morphs with an explicit stack and a visited stamp for each application, and ApplyMember
 * sorts each morph into the list for its kind. UpdateVertices hands the vertex list to
 * CPolyMorphVertices, and material colours are worked out for each material when asked.
 */
#include "model/PolyMorphWeights.h"

#include "motion/PolyMotion.h"

#include <algorithm>

namespace {

// "あ", "い", "う", "え", "お" and the same followed by "2", in code page 932.
constexpr const char* kVowelMorphNames[] = {
    "\x82\xA0",
    "\x82\xA2",
    "\x82\xA4",
    "\x82\xA6",
    "\x82\xA8",
    "\x82\xA0"
    "2",
    "\x82\xA2"
    "2",
    "\x82\xA4"
    "2",
    "\x82\xA6"
    "2",
    "\x82\xA8"
    "2",
};

void SetColour(SMaterialMorphColour& colour, const float values[4], int32_t operation, float weight)
{
    for (int i = 0; i < 4; ++i) {
        if (operation == kMaterialMultiply) {
            // Multiply fades from 1 at weight 0 to the value at weight 1: a value of 0.5 at weight
            // 0.4 gives 1 + (0.5 − 1) × 0.4 = 0.8. Multiply writes only the multipliers and any
            // other operation only the adders, so a multiply offset and an add offset on one
            // material both take effect.
            colour.multiplier[i] = 1.0f + (values[i] - 1.0f) * weight;
        } else {
            colour.adder[i] = values[i] * weight;
        }
    }
}

}  // namespace

CPolyMorphWeights::CPolyMorphWeights() = default;

CPolyMorphWeights::~CPolyMorphWeights() = default;

void CPolyMorphWeights::Attach(CPolyMorphList* morphs)
{
    // The morphed vertex buffers of the previous model are released first.
    m_vertices.Release();
    m_morphs = morphs;
    m_weightList.clear();
    m_motionWeights.clear();
    const size_t count = morphs != nullptr ? morphs->GetCount() : 0;
    m_weightList.reserve(count);
    // Entry i carries the name of morph i, so weight-list indices equal morph indices;
    // SetMorphWeight and IsSuppressed rely on this.
    for (size_t i = 0; i < count; ++i) m_weightList.push_back({0.0f, morphs->GetMorph(i).name});
    m_isVertexMorphActive.assign(count, 0);
    m_visitStamps.assign(count, 0);
    m_visitGeneration = 0;
    ClearActiveMorphs();
}

void CPolyMorphWeights::ApplyMorph(std::string_view name, float weight)
{
    if (m_morphs == nullptr) return;
    // Each index found gets its own ApplyIndex call, so every morph that shares the name is
    // applied.
    for (int32_t index : m_morphs->FindByName(name)) ApplyIndex(index, weight);
}

void CPolyMorphWeights::SetMorphWeight(std::string_view name, float weight)
{
    if (m_morphs == nullptr) return;
    for (int32_t index : m_morphs->FindByName(name)) m_weightList[index].weight = weight;
}

void CPolyMorphWeights::ResetVowelMorphs()
{
    for (const char* name : kVowelMorphNames) SetMorphWeight(name, 0.0f);
}

bool CPolyMorphWeights::IsVowelMorph(std::string_view name)
{
    for (const char* vowel : kVowelMorphNames) {
        if (name == vowel) return true;
    }
    return false;
}

void CPolyMorphWeights::ClearActiveMorphs()
{
    std::fill(m_isVertexMorphActive.begin(), m_isVertexMorphActive.end(), 0);
    m_activeVertexMorphs.clear();
    m_activeBoneMorphs.clear();
    m_activeMaterialMorphs.clear();
}

void CPolyMorphWeights::ApplyWeightList()
{
    // ApplyMorph does not write the weight list, so the entries stay put while they are read.
    for (const SMorphWeightEntry& entry : m_weightList) {
        if (entry.weight > 0.0f) ApplyMorph(entry.name, entry.weight);
    }
}

void CPolyMorphWeights::ApplyMotionMorphs(const CPolyMotion* motion, int32_t morphMode)
{
    // With mode 0, no motion or a motion that is not playing, the map keeps the weights from the
    // last time it was filled.
    if (morphMode == kMorphModeOff || motion == nullptr || !motion->IsPlaying()) return;
    m_motionWeights.clear();
    for (const SMorphWeight& weight : motion->GetMorphWeights()) {
        // The weight is recorded before it is applied, so GetMotionWeights lists the name even
        // when the morph list has no morph of that name.
        m_motionWeights[weight.name] = weight.weight;
        ApplyMorph(weight.name, weight.weight);
    }
}

SMaterialMorphFactors CPolyMorphWeights::GetMaterialMorphFactors(int32_t material) const
{
    SMaterialMorphFactors factors;
    for (const SActiveMorph& entry : m_activeMaterialMorphs) {
        for (const SMorphMaterialOffset& offset : entry.morph->materialOffsets) {
            // A material of -1 makes the offset apply to every material.
            if (offset.material != material && offset.material != -1) continue;
            SetColour(factors.diffuse, offset.diffuse, offset.operation, entry.weight);
            SetColour(factors.textureTint, offset.textureTint, offset.operation, entry.weight);
            SetColour(factors.edgeColor, offset.edgeColor, offset.operation, entry.weight);
        }
    }
    return factors;
}

bool CPolyMorphWeights::UpdateVertices(int32_t morphMode, graph::CGraph* graph,
                                       const SBaseVertices& base)
{
    return m_vertices.Update(morphMode, graph, base, m_activeVertexMorphs);
}

// Weights are only ever set by name, so every entry of one name carries the same weight and the
// morph's own entry tells whether its name is suppressed.
bool CPolyMorphWeights::IsSuppressed(int32_t index) const
{
    return m_weightList[static_cast<size_t>(index)].weight < 0.0f;
}

void CPolyMorphWeights::ApplyIndex(int32_t index, float weight)
{
    // Raising the generation empties the visited set without touching the stamps. Stamps start at
    // 0 and generations at 1, so at first no morph counts as visited.
    if (++m_visitGeneration == 0) {
        // After 2^32 applications the stamps could collide with the new generation.
        std::fill(m_visitStamps.begin(), m_visitStamps.end(), 0);
        m_visitGeneration = 1;
    }
    m_groupStack.clear();
    ApplyMember(index, weight);
    while (!m_groupStack.empty()) {
        SGroupFrame& frame = m_groupStack.back();
        const CPolyMorph& group = m_morphs->GetMorph(static_cast<size_t>(frame.morph));
        if (frame.nextMember >= group.groupOffsets.size()) {
            m_groupStack.pop_back();
            continue;
        }
        const SMorphGroupOffset& member = group.groupOffsets[frame.nextMember++];
        // Member indices outside the list are skipped, and so are members already stamped in this
        // application, which ends any cycle between groups.
        if (!m_morphs->IsValidIndex(member.morph) || IsVisited(member.morph)) continue;
        m_visitStamps[member.morph] = m_visitGeneration;
        // Weights multiply down the chain: a group at weight 0.5 with a member factor of 0.6
        // applies the member at 0.3.
        ApplyMember(member.morph, frame.weight * member.factor);  // may grow the stack
    }
}

// One morph's own effect; a group is put on the stack for its members to follow.
void CPolyMorphWeights::ApplyMember(int32_t index, float weight)
{
    CPolyMorph& morph = m_morphs->GetMorph(static_cast<size_t>(index));
    // A suppressed morph does nothing, and a suppressed group passes no weight on to its members.
    if (IsSuppressed(index)) return;
    switch (morph.kind) {
        case kMorphGroup:
            m_groupStack.push_back({index, weight, 0});
            break;
        case kMorphVertex:
            // A vertex morph enters the active list once per frame, with the weight of its first
            // application; later applications before ClearActiveMorphs are ignored.
            if (morph.vertexOffsets.empty() || m_isVertexMorphActive[index]) break;
            m_isVertexMorphActive[index] = 1;
            m_activeVertexMorphs.push_back({weight, &morph});
            break;
        case kMorphBone:
            // Bone and material morphs are appended on every application, so repeated applications
            // stack.
            m_activeBoneMorphs.push_back({weight, morph.boneOffsets});
            break;
        case kMorphMaterial:
            m_activeMaterialMorphs.push_back({weight, &morph});
            break;
        default:
            break;
    }
}
