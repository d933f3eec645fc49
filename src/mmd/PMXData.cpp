/*
 * Reads a PMX model file image into CPMXData. CPMXParser walks the image once in file order, from
 * header to joints, fills the data's lists directly and stops at the first failing section. The
 * header's globals fix the text encoding and the byte width of each index kind, so they must be
 * read before anything else. Load runs the folder usage-terms checks before reading the file, and
 * model comments and material notes are checked again during parsing. Any parse failure or thrown
 * std::exception empties the lists but keeps the error text and the adult-use mark.
 */
#include "mmd/PMXData.h"

#include "mmd/ForbidChecker.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>

namespace mmd {

// One pass over a file image in file order. Every count is checked against the bytes that
// remain, using the smallest size its records can have, before anything is allocated.
class CPMXParser {
public:
    CPMXParser(CPMXData& data, const uint8_t* bytes, size_t size)
        : m_data(data), m_reader(bytes, size)
    {
    }

    bool Parse()
    {
        // Each section starts where the previous one ended, so this && chain also fixes the
        // required order.
        return ReadHeader() && ReadModelInfo() && ReadVertices() && ReadFaces() && ReadTextures() &&
               ReadMaterials() && ReadBones() && ReadMorphs() && ReadDisplayFrames() &&
               ReadRigidBodies() && ReadJoints();
    }

private:
    // Positions of the header's global bytes; only the first GLOBAL_COUNT of them are kept.
    enum EGlobal {
        GLOBAL_ENCODING,
        GLOBAL_ADDITIONAL_UV_COUNT,
        GLOBAL_VERTEX_INDEX_SIZE,
        GLOBAL_TEXTURE_INDEX_SIZE,
        GLOBAL_MATERIAL_INDEX_SIZE,
        GLOBAL_BONE_INDEX_SIZE,
        GLOBAL_MORPH_INDEX_SIZE,
        GLOBAL_RIGID_BODY_INDEX_SIZE,
        GLOBAL_COUNT,
    };

    // ---- primitive reads

    bool ReadFloats(float* values, size_t count) { return m_reader.ReadFloats(values, count); }
    bool ReadFloat(float& value) { return m_reader.ReadFloat(value); }
    bool ReadByte(uint8_t& value) { return m_reader.ReadByte(value); }

    // A count of records; zero or less means none. False when even the smallest records
    // could not fit in the bytes that remain.
    bool ReadCount(size_t minimumRecordSize, size_t& count)
    {
        int32_t stored;
        if (!m_reader.ReadInt32(stored)) return false;
        count = stored > 0 ? static_cast<size_t>(stored) : 0;
        // Example: with 100 bytes left and 20-byte minimum records, at most 5 fit, so a stored 6
        // fails before any resize. Dividing avoids overflow in count × size.
        return count <= m_reader.GetRemaining() / minimumRecordSize;
    }

    // Unknown widths count as 1, the smallest, which keeps the bound conservative; ReadIndex
    // itself rejects such widths.
    static size_t IndexSizeOrOne(uint8_t size) { return (size == 2 || size == 4) ? size : 1; }
    size_t MinimumIndexSize(EGlobal global) const { return IndexSizeOrOne(m_globals[global]); }

    // An index of 1, 2 or 4 bytes as the globals say. Vertex indices are unsigned; texture,
    // material, bone, morph and rigid body indices are signed, so -1 is "none" in every size.
    template <typename Small, typename Medium>
    bool ReadIndex(EGlobal global, int32_t& value)
    {
        // The template types set the sign: as int8_t the byte 0xFF becomes -1, as uint8_t it
        // becomes 255.
        switch (m_globals[global]) {
            case 1: {
                Small small;
                if (!m_reader.ReadBytes(&small, sizeof small)) return false;
                value = small;  // NOLINT(bugprone-signed-char-misuse): 0xFF is -1, "none"
                return true;
            }
            case 2: {
                Medium medium;
                if (!m_reader.ReadBytes(&medium, sizeof medium)) return false;
                value = medium;
                return true;
            }
            // 4-byte indices are read as int32 for every kind, vertex indices included.
            case 4:
                return m_reader.ReadInt32(value);
            // Widths other than 1, 2 and 4 fail.
            default:
                return false;
        }
    }

    bool ReadSignedIndex(EGlobal global, int32_t& value)
    {
        return ReadIndex<int8_t, int16_t>(global, value);
    }

    bool ReadVertexIndex(int32_t& value)
    {
        return ReadIndex<uint8_t, uint16_t>(GLOBAL_VERTEX_INDEX_SIZE, value);
    }

    bool ReadTextureIndex(int32_t& value)
    {
        return ReadSignedIndex(GLOBAL_TEXTURE_INDEX_SIZE, value);
    }
    bool ReadMaterialIndex(int32_t& value)
    {
        return ReadSignedIndex(GLOBAL_MATERIAL_INDEX_SIZE, value);
    }
    bool ReadBoneIndex(int32_t& value) { return ReadSignedIndex(GLOBAL_BONE_INDEX_SIZE, value); }
    bool ReadMorphIndex(int32_t& value) { return ReadSignedIndex(GLOBAL_MORPH_INDEX_SIZE, value); }
    bool ReadRigidBodyIndex(int32_t& value)
    {
        return ReadSignedIndex(GLOBAL_RIGID_BODY_INDEX_SIZE, value);
    }

    // A text is an int32 byte length and that many bytes, in the file's encoding.
    bool ReadTextBytes(std::string_view& bytes)
    {
        int32_t length;
        // A negative length fails.
        if (!m_reader.ReadInt32(length) || length < 0) return false;
        // Encodings other than 0 (UTF-16 little-endian, as ReadText converts it) and 1 (UTF-8)
        // fail before any bytes are skipped.
        if (m_globals[GLOBAL_ENCODING] > 1) return false;
        const uint8_t* start = m_reader.GetCursor();
        // Skip fails when the length exceeds the bytes left, so the view never runs past the
        // image.
        if (!m_reader.Skip(static_cast<size_t>(length))) return false;
        bytes = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
        return true;
    }

    bool ReadText(std::string& value)
    {
        std::string_view bytes;
        if (!ReadTextBytes(bytes)) return false;
        if (m_globals[GLOBAL_ENCODING] == 0) {
            // Both branches produce code page 932, the form CheckTerms needs to match its phrases.
            value =
                text::Utf16LeToCp932(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } else {
            value = text::Utf8ToCp932(bytes);
        }
        return true;
    }

    bool SkipText()
    {
        std::string_view bytes;
        return ReadTextBytes(bytes);
    }

    // ---- sections in file order

    bool ReadHeader()
    {
        // IsPMXData looks at the four magic bytes without consuming them; the Skip then passes the
        // magic and the four-byte version.
        if (!CPMXData::IsPMXData(m_reader.GetCursor(), m_reader.GetRemaining())) return false;
        if (!m_reader.Skip(4 + 4)) return false;  // the version is not checked
        uint8_t globalCount;
        // Fewer globals than GLOBAL_COUNT fail; extra ones are skipped after the known ones are
        // copied.
        if (!ReadByte(globalCount) || globalCount < GLOBAL_COUNT) return false;
        if (!m_reader.ReadBytes(m_globals, GLOBAL_COUNT)) return false;
        return m_reader.Skip(globalCount - GLOBAL_COUNT);
    }

    // Names are dropped; both comments go through the usage-terms check.
    bool ReadModelInfo()
    {
        // The model name and the English name are skipped.
        if (!SkipText() || !SkipText()) return false;
        std::string comment;
        std::string englishComment;
        if (!ReadText(comment) || !ReadText(englishComment)) return false;
        if (!CheckTerms(comment) || !CheckTerms(englishComment)) return false;
        return true;
    }

    // False when the text refuses use in this program; marks the model when it forbids
    // adult use.
    bool CheckTerms(const std::string& text)
    {
        // Empty texts are accepted without running the checks.
        if (text.empty()) return true;
        if (!CForbidChecker::CheckText(text, false)) return false;
        // A refusal of adult use does not fail the load; it only sets the mark, which later texts
        // never reset.
        if (!CForbidChecker::CheckText(text, true)) m_data.m_isAdultUseForbidden = true;
        return true;
    }

    bool ReadWeights(SPMXVertex& vertex)
    {
        // `weights` already holds the defaults set in ReadVertex, so BDEF1 keeps weight 1 on bone
        // 0.
        switch (vertex.weightType) {
            case PMX_WEIGHT_BDEF1:
                return ReadBoneIndex(vertex.bones[0]);
            case PMX_WEIGHT_BDEF2:
            case PMX_WEIGHT_SDEF:
                if (!ReadBoneIndex(vertex.bones[0]) || !ReadBoneIndex(vertex.bones[1]) ||
                    !ReadFloat(vertex.weights[0])) {
                    return false;
                }
                // Example: a weight of 0.7 on bone 0 leaves 0.3 on bone 1.
                vertex.weights[1] = 1.0f - vertex.weights[0];
                // SDEF's C, R0 and R1 are not used.
                return vertex.weightType == PMX_WEIGHT_BDEF2 || m_reader.Skip(9 * sizeof(float));
            case PMX_WEIGHT_BDEF4:
            case PMX_WEIGHT_QDEF: {
                for (int32_t& bone : vertex.bones) {
                    if (!ReadBoneIndex(bone)) return false;
                }
                if (!ReadFloats(vertex.weights, 4)) return false;
                float sum =
                    vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3];
                // Example: weights 2,1,1,0 sum to 4 and become 0.5,0.25,0.25,0; a set whose sum is
                // not positive is left as read.
                if (sum > 0.0f) {
                    for (float& weight : vertex.weights) weight /= sum;
                }
                return true;
            }
            // An unknown weight type fails.
            default:
                return false;
        }
    }

    bool ReadVertex(SPMXVertex& vertex)
    {
        // position, normal, u, v are eight floats in a row
        if (!ReadFloats(vertex.position, 8)) return false;
        // The additional UVs are skipped whole, at the size ReadVertices computed.
        if (!m_reader.Skip(m_additionalUVBytes)) return false;
        if (!ReadByte(vertex.weightType)) return false;
        // Reset before the weights so unused bone slots are 0 and the weights start as 1,0,0,0
        // whatever the type.
        vertex.bones[0] = vertex.bones[1] = vertex.bones[2] = vertex.bones[3] = 0;
        vertex.weights[0] = 1.0f;
        vertex.weights[1] = vertex.weights[2] = vertex.weights[3] = 0.0f;
        return ReadWeights(vertex) && ReadFloat(vertex.edgeScale);
    }

    bool ReadVertices()
    {
        // Each additional UV is four floats; the count byte comes straight from the header.
        m_additionalUVBytes = size_t{m_globals[GLOBAL_ADDITIONAL_UV_COUNT]} * 4 * sizeof(float);
        size_t count;
        // The smallest vertex is eight floats, the additional UVs, the weight type byte, a
        // one-byte BDEF1 bone index and the edge scale.
        if (!ReadCount(8 * sizeof(float) + m_additionalUVBytes + 1 + 1 + sizeof(float), count)) {
            return false;
        }
        m_data.m_vertices.resize(count);
        for (SPMXVertex& vertex : m_data.m_vertices) {
            if (!ReadVertex(vertex)) return false;
        }
        return true;
    }

    bool ReadFaces()
    {
        int32_t stored;
        // The stored count is of vertex indices, not triangles; a count that is not a multiple of
        // three fails.
        if (!m_reader.ReadInt32(stored) || stored % 3 != 0) return false;
        size_t count = stored > 0 ? static_cast<size_t>(stored) : 0;
        // Bounded the same way as ReadCount, using the vertex index width.
        if (count > m_reader.GetRemaining() / MinimumIndexSize(GLOBAL_VERTEX_INDEX_SIZE))
            return false;
        m_data.m_faceIndices.resize(count);
        for (int32_t& index : m_data.m_faceIndices) {
            if (!ReadVertexIndex(index)) return false;
        }
        return true;
    }

    bool ReadTextures()
    {
        size_t count;
        // The smallest texture record is its four-byte length with no bytes.
        if (!ReadCount(sizeof(int32_t), count)) return false;
        m_data.m_texturePaths.resize(count);
        for (std::string& path : m_data.m_texturePaths) {
            if (!ReadText(path)) return false;
            // A texture path with the extension "dds" rejects the whole model and sets kDDSError.
            if (filesystem::GetExtension(path) == "dds") {
                m_data.m_error = CPMXData::kDDSError;
                return false;
            }
        }
        return true;
    }

    bool ReadMaterial(SPMXMaterial& material)
    {
        // The English name is skipped.
        if (!ReadText(material.name) || !SkipText()) return false;
        // diffuse, specular, specular power, ambient are eleven floats in a row
        if (!ReadFloats(material.diffuse, 11)) return false;
        if (!ReadByte(material.drawFlags)) return false;
        // edge colour and edge size are five floats in a row
        if (!ReadFloats(material.edgeColor, 5)) return false;
        if (!ReadTextureIndex(material.textureIndex) ||
            !ReadTextureIndex(material.sphereTextureIndex)) {
            return false;
        }
        if (!ReadByte(material.sphereMode) || !ReadByte(material.toonFlag)) return false;
        // The toon flag chooses the form of the reference: a texture index, or a one-byte shared
        // toon number; any other flag fails.
        if (material.toonFlag == PMX_TOON_TEXTURE) {
            if (!ReadTextureIndex(material.toonReference)) return false;
        } else if (material.toonFlag == PMX_TOON_SHARED) {
            uint8_t shared;
            if (!ReadByte(shared)) return false;
            material.toonReference = shared;
        } else {
            return false;
        }
        std::string note;
        // The material's note goes through the same terms check as the model comments.
        if (!ReadText(note) || !CheckTerms(note)) return false;
        return m_reader.ReadInt32(material.indexCount);
    }

    bool ReadMaterials()
    {
        size_t textureIndex = MinimumIndexSize(GLOBAL_TEXTURE_INDEX_SIZE);
        // Two text lengths, 16 floats (diffuse 4, specular 3, power 1, ambient 3, edge colour 4,
        // edge size 1), the flags, two texture indices, sphere mode, toon flag, a one-byte toon
        // reference, an empty note's length and the index count.
        size_t minimum = 4 + 4 + 16 * sizeof(float) + 1 + 2 * textureIndex + 1 + 1 + 1 + 4 + 4;
        size_t count;
        if (!ReadCount(minimum, count)) return false;
        m_data.m_materials.resize(count);
        for (SPMXMaterial& material : m_data.m_materials) {
            if (!ReadMaterial(material)) return false;
        }
        return true;
    }

    static bool IsAxisLongEnough(const float* axis)
    {
        // An axis shorter than 0.1 counts as unusable.
        return std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) >= 0.1f;
    }

    bool ReadIK(SPMXBone& bone)
    {
        if (!ReadBoneIndex(bone.ikTarget) || !m_reader.ReadInt32(bone.ikLoopCount) ||
            !ReadFloat(bone.ikLimitAngle)) {
            return false;
        }
        size_t count;
        // Each link is at least a bone index and its limit flag byte.
        if (!ReadCount(MinimumIndexSize(GLOBAL_BONE_INDEX_SIZE) + 1, count)) return false;
        bone.ikLinks.resize(count);
        for (SPMXIKLink& link : bone.ikLinks) {
            uint8_t limitFlag;
            if (!ReadBoneIndex(link.bone) || !ReadByte(limitFlag)) return false;
            link.isLimited = limitFlag != 0;
            // Limit angles follow only when the flag byte is exactly 1.
            if (limitFlag == 1) {
                if (!ReadFloats(link.lowerLimit, 3) || !ReadFloats(link.upperLimit, 3))
                    return false;
            }
        }
        return true;
    }

    // The optional blocks follow in a fixed order: tail, append, fixed axis, local axes,
    // external parent, IK.
    bool ReadBone(SPMXBone& bone)
    {
        if (!ReadText(bone.name) || !SkipText()) return false;
        if (!ReadFloats(bone.position, 3) || !ReadBoneIndex(bone.parent) ||
            !m_reader.ReadInt32(bone.deformLayer) || !m_reader.ReadUInt16(bone.flags)) {
            return false;
        }
        // The tail is either a bone index or an offset, as the flag says.
        if (bone.HasFlag(PMX_BONE_TAIL_IS_BONE)) {
            if (!ReadBoneIndex(bone.tailBone)) return false;
        } else if (!ReadFloats(bone.tailOffset, 3)) {
            return false;
        }
        // Either append flag brings the append parent and its ratio.
        if (bone.HasFlag(PMX_BONE_APPEND_ROTATION | PMX_BONE_APPEND_TRANSLATION)) {
            if (!ReadBoneIndex(bone.appendParent) || !ReadFloat(bone.appendRatio)) return false;
        }
        // The fixed axis is skipped.
        if (bone.HasFlag(PMX_BONE_FIXED_AXIS) && !m_reader.Skip(3 * sizeof(float))) return false;
        if (bone.HasFlag(PMX_BONE_LOCAL_AXES)) {
            if (!ReadFloats(bone.localAxisX, 3) || !ReadFloats(bone.localAxisZ, 3)) return false;
            if (!IsAxisLongEnough(bone.localAxisX) || !IsAxisLongEnough(bone.localAxisZ)) {
                // Axes that are too short are still read but disabled, so
                // HasFlag(PMX_BONE_LOCAL_AXES) is false for this bone afterwards; the checks below
                // do not depend on it.
                bone.flags &= static_cast<uint16_t>(~PMX_BONE_LOCAL_AXES);
            }
        }
        // The external parent key is skipped.
        if (bone.HasFlag(PMX_BONE_EXTERNAL_PARENT) && !m_reader.Skip(sizeof(int32_t))) return false;
        if (bone.HasFlag(PMX_BONE_IK) && !ReadIK(bone)) return false;
        return true;
    }

    bool ReadBones()
    {
        size_t boneIndex = MinimumIndexSize(GLOBAL_BONE_INDEX_SIZE);
        size_t count;
        // Two text lengths, position, parent index, deform layer, the 16-bit flags and at least
        // one byte for the tail index.
        if (!ReadCount(4 + 4 + 3 * sizeof(float) + boneIndex + 4 + 2 + 1, count)) return false;
        m_data.m_bones.resize(count);
        for (SPMXBone& bone : m_data.m_bones) {
            if (!ReadBone(bone)) return false;
        }
        return true;
    }

    // The count check, resize and per-record read shared by the morph offset kinds; readOne
    // returning false stops the read.
    template <typename TOffset, typename TReadOne>
    bool ReadOffsets(size_t minimumSize, std::vector<TOffset>& offsets, TReadOne readOne)
    {
        size_t count;
        if (!ReadCount(minimumSize, count)) return false;
        offsets.resize(count);
        for (TOffset& offset : offsets) {
            if (!readOne(offset)) return false;
        }
        return true;
    }

    bool ReadMorphOffsets(SPMXMorph& morph)
    {
        size_t vertexIndex = MinimumIndexSize(GLOBAL_VERTEX_INDEX_SIZE);
        // Record sizes: group is morph index plus weight, vertex is index plus 3 floats, bone is
        // index plus 7 floats, UV is index plus 4 floats, material is index, operation and 28
        // floats.
        switch (morph.type) {
            case PMX_MORPH_GROUP:
                return ReadOffsets(MinimumIndexSize(GLOBAL_MORPH_INDEX_SIZE) + 4,
                                   morph.groupOffsets, [this](SPMXGroupOffset& offset) {
                                       return ReadMorphIndex(offset.morph) &&
                                              ReadFloat(offset.weight);
                                   });
            case PMX_MORPH_VERTEX:
                return ReadOffsets(
                    vertexIndex + 12, morph.vertexOffsets, [this](SPMXVertexOffset& offset) {
                        return ReadVertexIndex(offset.vertex) && ReadFloats(offset.position, 3);
                    });
            case PMX_MORPH_BONE:
                return ReadOffsets(MinimumIndexSize(GLOBAL_BONE_INDEX_SIZE) + 28, morph.boneOffsets,
                                   [this](SPMXBoneOffset& offset) {
                                       // translation and rotation are seven floats in a row
                                       return ReadBoneIndex(offset.bone) &&
                                              ReadFloats(offset.translation, 7);
                                   });
            case PMX_MORPH_UV:
                return ReadOffsets(vertexIndex + 16, morph.uvOffsets, [this](SPMXUVOffset& offset) {
                    // Only the first two of the four UV floats are kept.
                    float values[4];
                    if (!ReadVertexIndex(offset.vertex) || !ReadFloats(values, 4)) return false;
                    offset.u = values[0];
                    offset.v = values[1];
                    return true;
                });
            case PMX_MORPH_MATERIAL:
                return ReadOffsets(
                    MinimumIndexSize(GLOBAL_MATERIAL_INDEX_SIZE) + 1 + 28 * sizeof(float),
                    morph.materialOffsets,
                    [this](SPMXMaterialOffset& offset) { return ReadMaterialOffset(offset); });
            default:
                // Types above PMX_MORPH_MATERIAL fail; any other type not named above is read as
                // four-float offsets per vertex and dropped.
                if (morph.type > PMX_MORPH_MATERIAL) return false;
                return SkipAdditionalUVOffsets();
        }
    }

    bool SkipAdditionalUVOffsets()
    {
        size_t count;
        if (!ReadCount(MinimumIndexSize(GLOBAL_VERTEX_INDEX_SIZE) + 16, count)) return false;
        for (size_t i = 0; i < count; ++i) {
            int32_t vertex;
            if (!ReadVertexIndex(vertex) || !m_reader.Skip(4 * sizeof(float))) return false;
        }
        return true;
    }

    // Kept: the material, the operation, diffuse, edge colour and texture tint.
    bool ReadMaterialOffset(SPMXMaterialOffset& offset)
    {
        float values[28];
        if (!ReadMaterialIndex(offset.material) || !ReadByte(offset.operation) ||
            !ReadFloats(values, 28)) {
            return false;
        }
        // diffuse 0-3, specular 4-6, power 7, ambient 8-10, edge colour 11-14, edge size 15,
        // texture tint 16-19, sphere tint 20-23, toon tint 24-27
        std::copy(values, values + 4, offset.diffuse);
        std::copy(values + 11, values + 15, offset.edgeColor);
        std::copy(values + 16, values + 20, offset.textureTint);
        return true;
    }

    bool ReadMorph(SPMXMorph& morph)
    {
        // The panel byte is read and dropped.
        uint8_t panel;
        if (!ReadText(morph.name) || !SkipText() || !ReadByte(panel) || !ReadByte(morph.type)) {
            return false;
        }
        return ReadMorphOffsets(morph);
    }

    bool ReadMorphs()
    {
        size_t count;
        // The smallest morph is two text lengths, panel, type and the offset count.
        if (!ReadCount(4 + 4 + 1 + 1 + 4, count)) return false;
        m_data.m_morphs.resize(count);
        for (SPMXMorph& morph : m_data.m_morphs) {
            if (!ReadMorph(morph)) return false;
        }
        return true;
    }

    // Display frames are read only to reach the rigid bodies.
    bool ReadDisplayFrames()
    {
        size_t count;
        // The smallest frame is two text lengths, the special flag and the element count.
        if (!ReadCount(4 + 4 + 1 + 4, count)) return false;
        for (size_t i = 0; i < count; ++i) {
            uint8_t special;
            size_t elements;
            // Each element is at least its type byte and a one-byte index.
            if (!SkipText() || !SkipText() || !ReadByte(special) || !ReadCount(2, elements)) {
                return false;
            }
            for (size_t j = 0; j < elements; ++j) {
                uint8_t type;
                int32_t index;
                if (!ReadByte(type)) return false;
                // Type 0 is a bone and type 1 a morph; any other type fails.
                if (type == 0 && !ReadBoneIndex(index)) return false;
                if (type == 1 && !ReadMorphIndex(index)) return false;
                if (type > 1) return false;
            }
        }
        return true;
    }

    bool ReadRigidBody(SPMXRigidBody& body)
    {
        if (!ReadText(body.name) || !SkipText()) return false;
        // Shapes above 2 fail, as do modes above 2 below.
        if (!ReadBoneIndex(body.bone) || !ReadByte(body.group) || !m_reader.ReadUInt16(body.mask) ||
            !ReadByte(body.shape) || body.shape > 2) {
            return false;
        }
        // size, position, rotation, mass, two dampings, restitution, friction: 14 floats
        if (!ReadFloats(body.size, 14)) return false;
        return ReadByte(body.mode) && body.mode <= 2;
    }

    bool ReadRigidBodies()
    {
        size_t count;
        if (!ReadCount(4 + 4 + MinimumIndexSize(GLOBAL_BONE_INDEX_SIZE) + 1 + 2 + 1 +
                           14 * sizeof(float) + 1,
                       count)) {
            return false;
        }
        m_data.m_rigidBodies.resize(count);
        for (SPMXRigidBody& body : m_data.m_rigidBodies) {
            if (!ReadRigidBody(body)) return false;
        }
        return true;
    }

    bool ReadJoint(SPMXJoint& joint)
    {
        if (!ReadText(joint.name) || !SkipText()) return false;
        // Only joint type 0 is accepted.
        if (!ReadByte(joint.type) || joint.type != 0) return false;
        if (!ReadRigidBodyIndex(joint.rigidBodyA) || !ReadRigidBodyIndex(joint.rigidBodyB))
            return false;
        // position, rotation, four limits and two spring constants: 24 floats
        return ReadFloats(joint.position, 24);
    }

    bool ReadJoints()
    {
        size_t rigidBodyIndex = MinimumIndexSize(GLOBAL_RIGID_BODY_INDEX_SIZE);
        size_t count;
        // Two text lengths, the type byte, two rigid body indices and the 24 floats.
        if (!ReadCount(4 + 4 + 1 + 2 * rigidBodyIndex + 24 * sizeof(float), count)) return false;
        m_data.m_joints.resize(count);
        for (SPMXJoint& joint : m_data.m_joints) {
            if (!ReadJoint(joint)) return false;
        }
        // Whatever follows (soft bodies of later revisions) is not read.
        return true;
    }

    CPMXData& m_data;
    fileimage::CFileImageAnalyser m_reader;
    // Filled by ReadHeader; the encoding and all index widths are read from here.
    uint8_t m_globals[GLOBAL_COUNT] = {};
    // Additional UV bytes per vertex, set in ReadVertices before any vertex is read.
    size_t m_additionalUVBytes = 0;
};

// The float runs read in one go above rely on these records having no padding between them.
static_assert(offsetof(SPMXVertex, v) == 7 * sizeof(float));
static_assert(offsetof(SPMXMaterial, ambient) ==
              offsetof(SPMXMaterial, diffuse) + 8 * sizeof(float));
static_assert(offsetof(SPMXMaterial, ambient) + 3 * sizeof(float) ==
              offsetof(SPMXMaterial, drawFlags));
static_assert(offsetof(SPMXMaterial, edgeSize) ==
              offsetof(SPMXMaterial, edgeColor) + 4 * sizeof(float));
static_assert(offsetof(SPMXBoneOffset, rotation) == offsetof(SPMXBoneOffset, translation) + 12);
static_assert(offsetof(SPMXRigidBody, friction) ==
              offsetof(SPMXRigidBody, size) + 13 * sizeof(float));
static_assert(offsetof(SPMXJoint, springRotation) ==
              offsetof(SPMXJoint, position) + 21 * sizeof(float));

// Both "PMX " and "Pmx " are accepted; only these four bytes are checked.
bool CPMXData::IsPMXData(const uint8_t* data, size_t size)
{
    if (size < 4) return false;
    std::string_view magic(reinterpret_cast<const char*>(data), 4);
    return magic == "PMX " || magic == "Pmx ";
}

bool CPMXData::Load(std::string_view path)
{
    Clear();
    // A folder that refuses use sets kForbiddenError before the file is even read.
    if (!CForbidChecker::CheckFolder(path, false)) {
        m_error = kForbiddenError;
        return false;
    }
    if (!CForbidChecker::CheckFolder(path, true)) m_isAdultUseForbidden = true;
    std::vector<uint8_t> bytes;
    // An unreadable or empty file fails with no error text set.
    if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) return false;
    return Parse(bytes.data(), bytes.size());
}

bool CPMXData::LoadFromMemory(const uint8_t* data, size_t size)
{
    Clear();
    // Loading from memory runs no folder checks; only the texts inside the image are checked.
    return Parse(data, size);
}

bool CPMXData::Parse(const uint8_t* data, size_t size)
{
    bool parsed = false;
    try {
        // The parser writes straight into this object's lists.
        parsed = CPMXParser(*this, data, size).Parse();
    } catch (const std::exception&) {
        parsed = false;
    }
    // ClearLists rather than Clear, so m_error (for example kDDSError) and the adult-use mark
    // survive a failed parse.
    if (!parsed) ClearLists();
    return parsed;
}

void CPMXData::ClearLists()
{
    m_vertices = {};
    m_faceIndices = {};
    m_texturePaths = {};
    m_materials = {};
    m_bones = {};
    m_morphs = {};
    m_rigidBodies = {};
    m_joints = {};
}

void CPMXData::Clear()
{
    ClearLists();
    m_error.clear();
    m_isAdultUseForbidden = false;
}

}  // namespace mmd
