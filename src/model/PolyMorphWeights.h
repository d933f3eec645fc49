// The morph state of one model: the weight list the menu, lip sync and interactions write,
// the vertex, bone and material morphs active this frame, the weights last taken from the
// motion, and the morphed vertices.
//
// Per frame, in this order: ClearActiveMorphs, ApplyWeightList, ApplyMotionMorphs (during the
// model's update), the skeleton reads GetActiveBoneMorphs, UpdateVertices, and drawing asks
// GetMaterialMorphFactors for each material.
#pragma once

#include "model/PolyMorphList.h"
#include "model/PolyMorphVertices.h"
#include "model/PolySkeleton.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CPolyMotion;

struct SMorphWeightEntry {
    float weight = 0.0f;  // above 0 applied every frame; below 0 suppresses the name
    std::string name;
};

// Colour = colour × multiplier + adder, per RGBA component.
struct SMaterialMorphColour {
    float multiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float adder[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct SMaterialMorphFactors {
    SMaterialMorphColour diffuse;
    SMaterialMorphColour textureTint;
    SMaterialMorphColour edgeColor;
};

class CPolyMorphWeights {
public:
    CPolyMorphWeights();
    virtual ~CPolyMorphWeights();
    CPolyMorphWeights(const CPolyMorphWeights&) = delete;
    CPolyMorphWeights& operator=(const CPolyMorphWeights&) = delete;

    // Binds to a model's morph list (kept by the caller, outliving this object or the next
    // Attach): one weight-list entry per morph at weight 0, empty active lists, device buffers
    // released. Null detaches.
    void Attach(CPolyMorphList* morphs);

    // Applies every morph of that name with the weight; group members by their factors, each at
    // most once per call. Morphs whose name is suppressed in the weight list do nothing.
    void ApplyMorph(std::string_view name, float weight);
    // Sets the weight of every weight-list entry with that name.
    void SetMorphWeight(std::string_view name, float weight);
    // Sets the vowel morphs ("あ" … "お", "あ2" … "お2") to 0.
    void ResetVowelMorphs();
    // One of the mouth's vowel morphs that lip sync drives.
    static bool IsVowelMorph(std::string_view name);
    const std::vector<SMorphWeightEntry>& GetWeightList() const { return m_weightList; }

    // Frame steps.
    void ClearActiveMorphs();
    void ApplyWeightList();
    // With morph mode not 0 and a playing motion: replaces the motion weight map with the
    // motion's morph weights at its current frame and applies each. Otherwise the motion's
    // morph track is not read.
    void ApplyMotionMorphs(const CPolyMotion* motion, int32_t morphMode);
    const std::map<std::string, float>& GetMotionWeights() const { return m_motionWeights; }

    // The active lists, in order of application.
    std::span<const SActiveMorph> GetActiveVertexMorphs() const { return m_activeVertexMorphs; }
    std::span<const SActiveMorph> GetActiveMaterialMorphs() const { return m_activeMaterialMorphs; }
    // The active bone morphs as the skeleton takes them.
    std::span<const SActiveBoneMorph> GetActiveBoneMorphs() const { return m_activeBoneMorphs; }

    // Multipliers and adders for material `material`: a later matching multiply offset replaces
    // the multipliers of an earlier one, a later add offset the adders.
    SMaterialMorphFactors GetMaterialMorphFactors(int32_t material) const;

    // Applies the active vertex morphs to the base vertices for the morph mode (0 off, 1 CPU,
    // 2 graphics device); false with GetError when that fails this frame.
    bool UpdateVertices(int32_t morphMode, graph::CGraph* graph, const SBaseVertices& base);
    void ReleaseVertexBuffers() { m_vertices.Release(); }
    // Drawing uses the first that is not null, else the base buffer.
    graph::CVertexBuffer* GetMorphedVertexBuffer() const
    {
        return m_vertices.GetMorphedVertexBuffer();
    }
    graph::CStructuredBuffer* GetDeviceVertexBuffer() const
    {
        return m_vertices.GetDeviceVertexBuffer();
    }
    const CPolyMorphVertices& GetVertices() const { return m_vertices; }
    const std::string& GetError() const { return m_vertices.GetError(); }

private:
    // One step of a group's walk: the group, its weight and the next member to look at.
    struct SGroupFrame {
        int32_t morph;
        float weight;
        size_t nextMember;
    };

    bool IsSuppressed(int32_t index) const;
    // Applies one morph with a fresh visited set; groups are walked with an explicit stack so
    // that a long chain of groups in a damaged file cannot exhaust the call stack.
    void ApplyIndex(int32_t index, float weight);
    void ApplyMember(int32_t index, float weight);
    bool IsVisited(int32_t index) const { return m_visitStamps[index] == m_visitGeneration; }

    CPolyMorphList* m_morphs = nullptr;
    std::vector<SMorphWeightEntry> m_weightList;
    std::vector<SActiveMorph> m_activeVertexMorphs;
    std::vector<SActiveBoneMorph> m_activeBoneMorphs;
    std::vector<SActiveMorph> m_activeMaterialMorphs;
    std::vector<uint8_t> m_isVertexMorphActive;  // by morph index
    // The visited set of one application: a morph is in it when its stamp is the generation.
    std::vector<uint32_t> m_visitStamps;
    uint32_t m_visitGeneration = 0;
    std::vector<SGroupFrame> m_groupStack;
    std::map<std::string, float> m_motionWeights;
    CPolyMorphVertices m_vertices;
};
