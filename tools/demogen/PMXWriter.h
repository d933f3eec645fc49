// Writes a model as a PMX 2.0 file image with UTF-16LE texts and the smallest index sizes that
// hold its counts.
#pragma once

#include "mmd/PMXData.h"

#include "foundation/FileImageMaker.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One display frame: a name and its elements (0 = bone, 1 = morph; with the element's index).
struct SPMXDisplayFrame {
    std::string name;
    bool isSpecial = false;
    std::vector<std::pair<uint8_t, int32_t>> elements;
};

// Everything a PMX file holds, in the reader's records. Every text here is UTF-8; the writer
// turns it into UTF-16LE.
struct SPMXModelImage {
    std::string name;
    std::string englishName;
    std::string comment;
    std::string englishComment;
    std::vector<mmd::SPMXVertex> vertices;
    std::vector<int32_t> faceIndices;
    std::vector<std::string> texturePaths;
    std::vector<mmd::SPMXMaterial> materials;
    std::vector<mmd::SPMXBone> bones;
    std::vector<mmd::SPMXMorph> morphs;
    std::vector<uint8_t> morphPanels;  // by morph; a missing entry is panel 4 (other)
    std::vector<SPMXDisplayFrame> displayFrames;
    std::vector<mmd::SPMXRigidBody> rigidBodies;
    std::vector<mmd::SPMXJoint> joints;
};

class CPMXWriter {
public:
    CPMXWriter() = default;
    virtual ~CPMXWriter() = default;

    std::vector<uint8_t> Write(const SPMXModelImage& model);

    // UTF-8 to UTF-16LE bytes; a malformed sequence becomes U+FFFD.
    static std::vector<uint8_t> Utf8ToUtf16Le(std::string_view utf8);

private:
    void WriteHeader(const SPMXModelImage& model);
    void WriteVertices(const SPMXModelImage& model);
    void WriteFaces(const SPMXModelImage& model);
    void WriteMaterials(const SPMXModelImage& model);
    void WriteBones(const SPMXModelImage& model);
    void WriteBone(const mmd::SPMXBone& bone);
    void WriteMorphs(const SPMXModelImage& model);
    void WriteMorphOffsets(const mmd::SPMXMorph& morph);
    void WriteDisplayFrames(const SPMXModelImage& model);
    void WriteRigidBodies(const SPMXModelImage& model);
    void WriteJoints(const SPMXModelImage& model);

    void WriteText(std::string_view utf8);
    void WriteFloats(const float* values, int count);
    void WriteIndex(int32_t index, uint8_t size);
    void WriteCount(size_t count);
    // 1, 2 or 4 bytes for a signed index list of `count` elements (-1 must stay free).
    static uint8_t SignedIndexSize(size_t count);
    static uint8_t VertexIndexSize(size_t count);

    fileimage::CFileImageMaker m_maker;
    uint8_t m_vertexIndexSize = 4;
    uint8_t m_textureIndexSize = 4;
    uint8_t m_materialIndexSize = 4;
    uint8_t m_boneIndexSize = 4;
    uint8_t m_morphIndexSize = 4;
    uint8_t m_rigidBodyIndexSize = 4;
};
