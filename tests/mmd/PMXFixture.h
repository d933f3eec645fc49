// Builds small PMX images for tests: every section defaults to a count of 0, and a test
// replaces the sections it is about, so the bytes that matter stay beside the assertions.
#pragma once

#include "foundation/FileImageMaker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct SPMXFixture {
    using CWriter = std::function<void(fileimage::CFileImageMaker&)>;

    std::string magic = "PMX ";
    uint8_t encoding = 1;  // UTF-8, so texts can be written as they stand
    uint8_t additionalUVCount = 0;
    uint8_t vertexIndexSize = 1;
    uint8_t textureIndexSize = 1;
    uint8_t materialIndexSize = 1;
    uint8_t boneIndexSize = 1;
    uint8_t morphIndexSize = 1;
    uint8_t rigidBodyIndexSize = 1;
    std::string comment;  // UTF-8
    std::string englishComment;

    CWriter vertices, faces, textures, materials, bones, morphs, displayFrames, rigidBodies, joints;
    CWriter trailer;  // bytes after the joints

    std::vector<uint8_t> Build() const;
};

// A text in UTF-8 (encoding 1) or UTF-16LE (encoding 0); `utf8` holds only characters of the
// basic multilingual plane.
void WritePMXText(fileimage::CFileImageMaker& maker, const std::string& utf8, uint8_t encoding = 1);
void WriteFloats(fileimage::CFileImageMaker& maker, std::initializer_list<float> values);
void WriteIndex(fileimage::CFileImageMaker& maker, int32_t value, uint8_t size);

// One BDEF1 vertex at `x` with bone 0 (index size 1).
void WriteSimpleVertex(fileimage::CFileImageMaker& maker, float x);
// A material with the given note and index count (texture index size 1).
void WriteSimpleMaterial(fileimage::CFileImageMaker& maker, const std::string& note,
                         int32_t indexCount, uint8_t toonFlag = 0);

// Code page 932 from UTF-8, for comparing the readers' texts.
std::string Sjis(const std::string& utf8);

}  // namespace test
