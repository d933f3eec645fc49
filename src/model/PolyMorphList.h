// A model's morphs in PMX order with a lookup from name to the morphs of that name.
#pragma once

#include "model/PolyMorph.h"

#include "mmd/PMXData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CPolyMorphList {
public:
    CPolyMorphList() = default;
    virtual ~CPolyMorphList() = default;
    CPolyMorphList(const CPolyMorphList&) = delete;
    CPolyMorphList& operator=(const CPolyMorphList&) = delete;

    // Builds the morphs of a model; vertex offsets are scaled by `loadScale`. Offsets that name
    // a vertex, bone or material the model does not have are dropped (counted in
    // GetDroppedOffsetCount); group members are checked when applied. PMX types 0, 1, 2 and 8
    // become kinds 0, 1, 2 and 3, every other type kind 255. Fails only when memory runs out;
    // the list is then empty and GetError tells why.
    bool Build(const mmd::CPMXData& pmx, float loadScale);
    bool Build(const std::vector<mmd::SPMXMorph>& morphs, size_t vertexCount, size_t boneCount,
               size_t materialCount, float loadScale);
    void Clear();

    size_t GetCount() const { return m_morphs.size(); }
    bool IsValidIndex(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_morphs.size();
    }
    CPolyMorph& GetMorph(size_t index) { return *m_morphs[index]; }
    const CPolyMorph& GetMorph(size_t index) const { return *m_morphs[index]; }
    // Indices of the morphs with that name, in PMX order; empty when there is none.
    std::span<const int32_t> FindByName(std::string_view name) const;

    size_t GetDroppedOffsetCount() const { return m_droppedOffsetCount; }
    const std::string& GetError() const { return m_error; }

private:
    struct SNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };

    void BuildMorph(const mmd::SPMXMorph& record, CPolyMorph& morph, size_t vertexCount,
                    size_t boneCount, size_t materialCount, float loadScale);
    void AddVertexOffsets(const mmd::SPMXMorph& record, CPolyMorph& morph, size_t vertexCount,
                          float loadScale);

    std::vector<std::unique_ptr<CPolyMorph>> m_morphs;
    std::unordered_map<std::string, std::vector<int32_t>, SNameHash, std::equal_to<>> m_byName;
    size_t m_droppedOffsetCount = 0;
    std::string m_error;
};
