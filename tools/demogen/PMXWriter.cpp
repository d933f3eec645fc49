/*
 * Serializes an SPMXModelImage into the bytes of a PMX 2.0 file. Write resets the byte maker,
 * picks each index width from the matching count, and keeps the widths in members. It then writes
 * the sections in a fixed order: header, vertices, faces, textures, materials, bones, morphs,
 * display frames, rigid bodies, joints. Each section is an int32 count followed by its records,
 * and every index goes through WriteIndex with a width set up front, so the widths must be set
 * before any section is written. Texts pass through WriteText as UTF-16LE with a byte-length
 * prefix, and each record's second name is written empty.
 */
#include "PMXWriter.h"

#include <cstring>

namespace {

constexpr float kPMXVersion = 2.0f;
constexpr uint8_t kEncodingUtf16 = 0;

// The code point of the UTF-8 sequence at `text[i]`, advancing `i`; U+FFFD when malformed.
uint32_t DecodeUtf8(std::string_view text, size_t& i)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    uint8_t lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) return lead;
    // The trail count comes from the lead byte: 0xF0 and up takes 3, 0xE0 and up 2, 0xC0 and up 1;
    // 0x80 ... 0xBF is a stray continuation byte, and leads above 0xF4 could only start code
    // points past U+10FFFF.
    int trailCount = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (trailCount < 0 || lead > 0xF4) return kReplacement;
    // Keeps the payload bits of the lead, masked with 0x1F, 0x0F or 0x07 for one, two or three
    // trail bytes; for C3 A9, 0xC3 & 0x1F = 0x03, and (0x03 << 6) | 0x29 = 0xE9.
    uint32_t code = lead & (0x3F >> trailCount);
    for (int k = 0; k < trailCount; ++k) {
        if (i >= text.size()) return kReplacement;
        uint8_t trail = static_cast<uint8_t>(text[i]);
        // A bad trail byte is not consumed, so the next call reads it again as a lead.
        if ((trail & 0xC0) != 0x80) return kReplacement;
        code = (code << 6) | (trail & 0x3F);
        ++i;
    }
    return code > 0x10FFFF ? kReplacement : code;
}

}  // namespace

std::vector<uint8_t> CPMXWriter::Utf8ToUtf16Le(std::string_view utf8)
{
    std::vector<uint8_t> bytes;
    // Writes one 16-bit unit, low byte first.
    auto put = [&bytes](uint32_t unit) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    };
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t code = DecodeUtf8(utf8, i);
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
        // gives 0xD83D and then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            put(0xD800 | (code >> 10));
            put(0xDC00 | (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return bytes;
}

std::vector<uint8_t> CPMXWriter::Write(const SPMXModelImage& model)
{
    // A fresh maker lets one writer produce several files, and the widths are recomputed for each
    // model.
    m_maker = fileimage::CFileImageMaker();
    // Vertex indices are unsigned, so 300 vertices need 2 bytes; the other lists keep -1 free, so
    // 128 bones already need 2 bytes.
    m_vertexIndexSize = VertexIndexSize(model.vertices.size());
    m_textureIndexSize = SignedIndexSize(model.texturePaths.size());
    m_materialIndexSize = SignedIndexSize(model.materials.size());
    m_boneIndexSize = SignedIndexSize(model.bones.size());
    m_morphIndexSize = SignedIndexSize(model.morphs.size());
    m_rigidBodyIndexSize = SignedIndexSize(model.rigidBodies.size());

    WriteHeader(model);
    WriteVertices(model);
    WriteFaces(model);
    WriteCount(model.texturePaths.size());
    for (const std::string& path : model.texturePaths) WriteText(path);
    WriteMaterials(model);
    WriteBones(model);
    WriteMorphs(model);
    WriteDisplayFrames(model);
    WriteRigidBodies(model);
    WriteJoints(model);
    return m_maker.GetBytes();
}

void CPMXWriter::WriteHeader(const SPMXModelImage& model)
{
    m_maker.WriteBytes("PMX ", 4);
    m_maker.WriteFloat(kPMXVersion);
    // Eight globals: the text encoding, the additional UV count (0, so vertices carry no extra
    // UVs), then the vertex, texture, material, bone, morph and rigid-body index widths, in that
    // order.
    const uint8_t globals[] = {kEncodingUtf16,      0,
                               m_vertexIndexSize,   m_textureIndexSize,
                               m_materialIndexSize, m_boneIndexSize,
                               m_morphIndexSize,    m_rigidBodyIndexSize};
    // The globals' length byte comes before them, so a reader knows how many follow.
    m_maker.WriteByte(sizeof globals);
    m_maker.WriteBytes(globals, sizeof globals);
    WriteText(model.name);
    WriteText(model.englishName);
    WriteText(model.comment);
    WriteText(model.englishComment);
}

void CPMXWriter::WriteVertices(const SPMXModelImage& model)
{
    WriteCount(model.vertices.size());
    for (const mmd::SPMXVertex& vertex : model.vertices) {
        WriteFloats(vertex.position, 3);
        WriteFloats(vertex.normal, 3);
        m_maker.WriteFloat(vertex.u);
        m_maker.WriteFloat(vertex.v);
        m_maker.WriteByte(vertex.weightType);
        // The weight type decides the layout: BDEF1 has one bone; BDEF2 has two bones and only the
        // first weight; any other type has four bones and four weights.
        switch (vertex.weightType) {
            case mmd::PMX_WEIGHT_BDEF1:
                WriteIndex(vertex.bones[0], m_boneIndexSize);
                break;
            case mmd::PMX_WEIGHT_BDEF2:
                WriteIndex(vertex.bones[0], m_boneIndexSize);
                WriteIndex(vertex.bones[1], m_boneIndexSize);
                m_maker.WriteFloat(vertex.weights[0]);
                break;
            default:  // BDEF4
                for (int32_t bone : vertex.bones) WriteIndex(bone, m_boneIndexSize);
                WriteFloats(vertex.weights, 4);
                break;
        }
        m_maker.WriteFloat(vertex.edgeScale);
    }
}

void CPMXWriter::WriteFaces(const SPMXModelImage& model)
{
    // The count is of indices, three per triangle, not of triangles.
    WriteCount(model.faceIndices.size());
    for (int32_t index : model.faceIndices) WriteIndex(index, m_vertexIndexSize);
}

void CPMXWriter::WriteMaterials(const SPMXModelImage& model)
{
    WriteCount(model.materials.size());
    for (const mmd::SPMXMaterial& material : model.materials) {
        WriteText(material.name);
        WriteText("");
        WriteFloats(material.diffuse, 4);
        WriteFloats(material.specular, 3);
        m_maker.WriteFloat(material.specularPower);
        WriteFloats(material.ambient, 3);
        m_maker.WriteByte(material.drawFlags);
        WriteFloats(material.edgeColor, 4);
        m_maker.WriteFloat(material.edgeSize);
        WriteIndex(material.textureIndex, m_textureIndexSize);
        WriteIndex(material.sphereTextureIndex, m_textureIndexSize);
        m_maker.WriteByte(material.sphereMode);
        m_maker.WriteByte(material.toonFlag);
        // A shared toon is one byte naming a shared ramp; otherwise the reference is a texture
        // index written in texture-index width.
        if (material.toonFlag == mmd::PMX_TOON_SHARED) {
            m_maker.WriteByte(static_cast<uint8_t>(material.toonReference));
        } else {
            WriteIndex(material.toonReference, m_textureIndexSize);
        }
        // An empty memo, then the number of face indices this material covers, which must follow
        // the material order of faceIndices.
        WriteText("");
        m_maker.WriteInt32(material.indexCount);
    }
}

void CPMXWriter::WriteBones(const SPMXModelImage& model)
{
    WriteCount(model.bones.size());
    for (const mmd::SPMXBone& bone : model.bones) WriteBone(bone);
}

void CPMXWriter::WriteBone(const mmd::SPMXBone& bone)
{
    WriteText(bone.name);
    WriteText("");
    WriteFloats(bone.position, 3);
    WriteIndex(bone.parent, m_boneIndexSize);
    m_maker.WriteInt32(bone.deformLayer);
    m_maker.WriteUInt16(bone.flags);
    // The optional blocks follow the flags in a fixed order: tail, append, local axes, IK; a
    // reader parses them by the same flags, so flags and fields must agree.
    if (bone.HasFlag(mmd::PMX_BONE_TAIL_IS_BONE)) {
        WriteIndex(bone.tailBone, m_boneIndexSize);
    } else {
        WriteFloats(bone.tailOffset, 3);
    }
    if (bone.HasFlag(mmd::PMX_BONE_APPEND_ROTATION | mmd::PMX_BONE_APPEND_TRANSLATION)) {
        WriteIndex(bone.appendParent, m_boneIndexSize);
        m_maker.WriteFloat(bone.appendRatio);
    }
    if (bone.HasFlag(mmd::PMX_BONE_LOCAL_AXES)) {
        WriteFloats(bone.localAxisX, 3);
        WriteFloats(bone.localAxisZ, 3);
    }
    if (!bone.HasFlag(mmd::PMX_BONE_IK)) return;
    WriteIndex(bone.ikTarget, m_boneIndexSize);
    m_maker.WriteInt32(bone.ikLoopCount);
    m_maker.WriteFloat(bone.ikLimitAngle);
    // Each IK link is a bone and a limit flag, and only limited links carry lower and upper angle
    // limits.
    WriteCount(bone.ikLinks.size());
    for (const mmd::SPMXIKLink& link : bone.ikLinks) {
        WriteIndex(link.bone, m_boneIndexSize);
        m_maker.WriteByte(link.isLimited ? 1 : 0);
        if (!link.isLimited) continue;
        WriteFloats(link.lowerLimit, 3);
        WriteFloats(link.upperLimit, 3);
    }
}

void CPMXWriter::WriteMorphs(const SPMXModelImage& model)
{
    WriteCount(model.morphs.size());
    for (size_t i = 0; i < model.morphs.size(); ++i) {
        const mmd::SPMXMorph& morph = model.morphs[i];
        WriteText(morph.name);
        WriteText("");
        // Matched by position, so morphPanels[i] belongs to morphs[i].
        m_maker.WriteByte(i < model.morphPanels.size() ? model.morphPanels[i] : 4);
        m_maker.WriteByte(morph.type);
        WriteMorphOffsets(morph);
    }
}

void CPMXWriter::WriteMorphOffsets(const mmd::SPMXMorph& morph)
{
    switch (morph.type) {
        case mmd::PMX_MORPH_GROUP:
            WriteCount(morph.groupOffsets.size());
            for (const mmd::SPMXGroupOffset& offset : morph.groupOffsets) {
                WriteIndex(offset.morph, m_morphIndexSize);
                m_maker.WriteFloat(offset.weight);
            }
            break;
        case mmd::PMX_MORPH_VERTEX:
            WriteCount(morph.vertexOffsets.size());
            for (const mmd::SPMXVertexOffset& offset : morph.vertexOffsets) {
                WriteIndex(offset.vertex, m_vertexIndexSize);
                WriteFloats(offset.position, 3);
            }
            break;
        case mmd::PMX_MORPH_BONE:
            WriteCount(morph.boneOffsets.size());
            for (const mmd::SPMXBoneOffset& offset : morph.boneOffsets) {
                WriteIndex(offset.bone, m_boneIndexSize);
                WriteFloats(offset.translation, 3);
                WriteFloats(offset.rotation, 4);
            }
            break;
        // Every morph type not named above takes this branch.
        default:  // UV morphs: u and v, the other two values zero
            WriteCount(morph.uvOffsets.size());
            for (const mmd::SPMXUVOffset& offset : morph.uvOffsets) {
                WriteIndex(offset.vertex, m_vertexIndexSize);
                const float values[4] = {offset.u, offset.v, 0.0f, 0.0f};
                WriteFloats(values, 4);
            }
            break;
    }
}

void CPMXWriter::WriteDisplayFrames(const SPMXModelImage& model)
{
    WriteCount(model.displayFrames.size());
    for (const SPMXDisplayFrame& frame : model.displayFrames) {
        WriteText(frame.name);
        WriteText("");
        m_maker.WriteByte(frame.isSpecial ? 1 : 0);
        WriteCount(frame.elements.size());
        for (const auto& [type, index] : frame.elements) {
            m_maker.WriteByte(type);
            // Element type 0 takes the bone index width; every other type takes the morph index
            // width.
            WriteIndex(index, type == 0 ? m_boneIndexSize : m_morphIndexSize);
        }
    }
}

void CPMXWriter::WriteRigidBodies(const SPMXModelImage& model)
{
    WriteCount(model.rigidBodies.size());
    for (const mmd::SPMXRigidBody& body : model.rigidBodies) {
        WriteText(body.name);
        WriteText("");
        WriteIndex(body.bone, m_boneIndexSize);
        m_maker.WriteByte(body.group);
        m_maker.WriteUInt16(body.mask);
        m_maker.WriteByte(body.shape);
        WriteFloats(body.size, 3);
        WriteFloats(body.position, 3);
        WriteFloats(body.rotation, 3);
        // Mass, linear damping, angular damping, restitution and friction, in the order the record
        // stores them.
        const float physics[5] = {body.mass, body.linearDamping, body.angularDamping,
                                  body.restitution, body.friction};
        WriteFloats(physics, 5);
        m_maker.WriteByte(body.mode);
    }
}

void CPMXWriter::WriteJoints(const SPMXModelImage& model)
{
    WriteCount(model.joints.size());
    for (const mmd::SPMXJoint& joint : model.joints) {
        WriteText(joint.name);
        WriteText("");
        m_maker.WriteByte(joint.type);
        // Both bodies are written in rigid-body index width.
        WriteIndex(joint.rigidBodyA, m_rigidBodyIndexSize);
        WriteIndex(joint.rigidBodyB, m_rigidBodyIndexSize);
        WriteFloats(joint.position, 3);
        WriteFloats(joint.rotation, 3);
        WriteFloats(joint.translationLowerLimit, 3);
        WriteFloats(joint.translationUpperLimit, 3);
        WriteFloats(joint.rotationLowerLimit, 3);
        WriteFloats(joint.rotationUpperLimit, 3);
        WriteFloats(joint.springTranslation, 3);
        WriteFloats(joint.springRotation, 3);
    }
}

void CPMXWriter::WriteText(std::string_view utf8)
{
    std::vector<uint8_t> bytes = Utf8ToUtf16Le(utf8);
    // The prefix counts bytes, not characters: "ab" gives prefix 4 followed by 61 00 62 00.
    WriteCount(bytes.size());
    m_maker.WriteBytes(bytes.data(), bytes.size());
}

void CPMXWriter::WriteFloats(const float* values, int count)
{
    for (int i = 0; i < count; ++i) m_maker.WriteFloat(values[i]);
}

void CPMXWriter::WriteIndex(int32_t index, uint8_t size)
{
    // A narrow width keeps only the low bytes, so -1 becomes 0xFF or 0xFFFF, which a signed
    // reading turns back into -1; every value must fit the width chosen in Write.
    if (size == 1) {
        m_maker.WriteByte(static_cast<uint8_t>(index));
    } else if (size == 2) {
        m_maker.WriteUInt16(static_cast<uint16_t>(index));
    } else {
        m_maker.WriteInt32(index);
    }
}

void CPMXWriter::WriteCount(size_t count)
{
    m_maker.WriteInt32(static_cast<int32_t>(count));
}

uint8_t CPMXWriter::SignedIndexSize(size_t count)
{
    // Signed widths: up to 127 fits in 1 byte and up to 32767 in 2, so -1 never collides with a
    // real index.
    if (count < 0x80) return 1;
    if (count < 0x8000) return 2;
    return 4;
}

uint8_t CPMXWriter::VertexIndexSize(size_t count)
{
    // Unsigned widths for vertex indices: up to 255 in 1 byte and up to 65535 in 2.
    if (count < 0x100) return 1;
    if (count < 0x10000) return 2;
    return 4;
}
