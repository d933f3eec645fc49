/*
 * Turns the morph records of a PMX model into CPolyMorph objects, kept in PMX order and also
 * indexed by name. Build clears the list; then, for each record, BuildMorph copies only the
 * offsets of the record's kind and drops, while counting, any offset that names a bone, material
 * or vertex outside the model. AddVertexOffsets scales vertex offsets and merges them per vertex.
 * An allocation failure empties the list and leaves an error text.
 */
#include "model/PolyMorphList.h"

#include <new>

namespace {

// Types other than the four handled ones become kMorphIgnored, and BuildMorph then reads none of
// their offsets.
int32_t KindOfPMXType(uint8_t type)
{
    switch (type) {
        case mmd::PMX_MORPH_GROUP:
            return kMorphGroup;
        case mmd::PMX_MORPH_VERTEX:
            return kMorphVertex;
        case mmd::PMX_MORPH_BONE:
            return kMorphBone;
        case mmd::PMX_MORPH_MATERIAL:
            return kMorphMaterial;
        default:
            return kMorphIgnored;
    }
}

bool IsInside(int32_t index, size_t count)
{
    // Negatives are rejected before the cast, so -1 fails instead of wrapping to a huge size.
    return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

bool CPolyMorphList::Build(const mmd::CPMXData& pmx, float loadScale)
{
    return Build(pmx.GetMorphs(), pmx.GetVertices().size(), pmx.GetBones().size(),
                 pmx.GetMaterials().size(), loadScale);
}

bool CPolyMorphList::Build(const std::vector<mmd::SPMXMorph>& morphs, size_t vertexCount,
                           size_t boneCount, size_t materialCount, float loadScale)
{
    // Clear also resets the dropped count, so it counts only the offsets dropped by this Build.
    Clear();
    try {
        m_morphs.reserve(morphs.size());
        for (size_t i = 0; i < morphs.size(); ++i) {
            auto morph = std::make_unique<CPolyMorph>();
            BuildMorph(morphs[i], *morph, vertexCount, boneCount, materialCount, loadScale);
            // Morphs may share a name; each name maps to every PMX index that has it, in file
            // order.
            m_byName[morph->name].push_back(static_cast<int32_t>(i));
            m_morphs.push_back(std::move(morph));
        }
    } catch (const std::bad_alloc&) {
        // A partial list is not kept: after running out of memory there are no morphs at all, only
        // the error text.
        Clear();
        m_error = "out of memory while building the morphs";
        return false;
    }
    return true;
}

void CPolyMorphList::Clear()
{
    m_byName.clear();
    m_morphs.clear();
    m_droppedOffsetCount = 0;
    m_error.clear();
}

std::span<const int32_t> CPolyMorphList::FindByName(std::string_view name) const
{
    auto found = m_byName.find(name);
    // An unknown name gives an empty span; a found span views the map's vector and is valid only
    // until the next Build or Clear.
    if (found == m_byName.end()) return {};
    return found->second;
}

// Only the offsets of the morph's own kind are taken; a PMX record fills only that list anyway.
void CPolyMorphList::BuildMorph(const mmd::SPMXMorph& record, CPolyMorph& morph, size_t vertexCount,
                                size_t boneCount, size_t materialCount, float loadScale)
{
    morph.name = record.name;
    morph.kind = KindOfPMXType(record.type);
    switch (morph.kind) {
        case kMorphGroup:
            // Group offsets are copied as given, without the range check that bone, material and
            // vertex offsets get here.
            for (const mmd::SPMXGroupOffset& offset : record.groupOffsets)
                morph.groupOffsets.push_back({offset.morph, offset.weight});
            break;
        case kMorphVertex:
            AddVertexOffsets(record, morph, vertexCount, loadScale);
            break;
        case kMorphBone:
            for (const mmd::SPMXBoneOffset& offset : record.boneOffsets) {
                if (!IsInside(offset.bone, boneCount)) {
                    ++m_droppedOffsetCount;
                    continue;
                }
                // Bone translations are copied without multiplying by loadScale, unlike vertex
                // offsets.
                const float* t = offset.translation;
                const float* r = offset.rotation;
                morph.boneOffsets.push_back(
                    {offset.bone, {t[0], t[1], t[2]}, {r[0], r[1], r[2], r[3]}});
            }
            break;
        case kMorphMaterial:
            for (const mmd::SPMXMaterialOffset& offset : record.materialOffsets) {
                // A material offset is dropped when its operation is neither multiply nor add, or
                // when its index is outside the materials and is not -1.
                bool isKnownOperation =
                    offset.operation == kMaterialMultiply || offset.operation == kMaterialAdd;
                if (!isKnownOperation ||
                    (offset.material != -1 && !IsInside(offset.material, materialCount))) {
                    ++m_droppedOffsetCount;
                    continue;
                }
                SMorphMaterialOffset& added = morph.materialOffsets.emplace_back();
                added.material = offset.material;
                added.operation = offset.operation;
                std::copy(offset.diffuse, offset.diffuse + 4, added.diffuse);
                std::copy(offset.textureTint, offset.textureTint + 4, added.textureTint);
                std::copy(offset.edgeColor, offset.edgeColor + 4, added.edgeColor);
            }
            break;
        default:
            break;
    }
}

// A vertex named twice in one morph gets one offset, the sum of both, so that every offset of a
// morph writes a different vertex (the device path writes them in parallel).
void CPolyMorphList::AddVertexOffsets(const mmd::SPMXMorph& record, CPolyMorph& morph,
                                      size_t vertexCount, float loadScale)
{
    // Maps a vertex number to the position of its offset in morph.vertexOffsets.
    std::unordered_map<int32_t, size_t> positionOfVertex;
    morph.vertexOffsets.reserve(record.vertexOffsets.size());
    for (const mmd::SPMXVertexOffset& offset : record.vertexOffsets) {
        if (!IsInside(offset.vertex, vertexCount)) {
            ++m_droppedOffsetCount;
            continue;
        }
        // Example: loadScale 0.08 and a file offset of (1, 0, 2) gives (0.08, 0, 0.16).
        geometry::SVector3 position{offset.position[0] * loadScale, offset.position[1] * loadScale,
                                    offset.position[2] * loadScale};
        // try_emplace inserts only a new vertex, recording the index that the push_back below will
        // fill; a repeated vertex finds the earlier entry. For example, offsets for vertex 7 of
        // (0.1, 0, 0) and then (0, 0.2, 0) leave one offset, (0.1, 0.2, 0).
        auto [found, isNew] =
            positionOfVertex.try_emplace(offset.vertex, morph.vertexOffsets.size());
        if (isNew) {
            morph.vertexOffsets.push_back({offset.vertex, position});
        } else {
            SMorphVertexOffset& merged = morph.vertexOffsets[found->second];
            merged.position = merged.position + position;
        }
    }
    // The maximum is recomputed after merging so that CreateDeviceBuffers can check it against the
    // vertex count.
    morph.UpdateMaxVertex();
}
