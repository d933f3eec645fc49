// Reader of scene files of versions 0 to 14 into a fresh SSceneFile record. Every item is checked
// against the bytes that remain; a file with the wrong magic, a newer version, damaged values or
// too few bytes is refused with a readable error text and leaves the caller's record as it was.
#pragma once

#include "foundation/FileImageAnalyser.h"
#include "scenefile/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CSceneFileReader {
public:
    virtual ~CSceneFileReader() = default;

    bool Read(const uint8_t* data, size_t size, SSceneFile& scene);
    // Reads the whole file first; an empty or unreadable file fails.
    bool Load(std::string_view path, SSceneFile& scene);

    // The version of the last file read (also after a failure past the header).
    uint32_t GetVersion() const { return m_version; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool ReadHeader();
    bool ReadCamera(SSceneFile& scene);
    bool ReadLightAndRender(SSceneFile& scene);
    bool ReadRenderSettings(SSceneRenderSettings& render);
    bool ReadCharacters(SSceneFile& scene);
    bool ReadCharacter(size_t index, SSceneCharacter& character);
    bool ReadMorphWeights(const std::string& owner, SSceneCharacter& character);
    bool ReadPosedBones(const std::string& owner, SSceneCharacter& character);
    bool ReadFieldMusicAndGravity(SSceneFile& scene);

    bool ReadString(std::string& value, std::string_view item);
    bool ReadUInt32(uint32_t& value, std::string_view item);
    bool ReadFloat(float& value, std::string_view item);
    bool ReadFloats(float* values, size_t count, std::string_view item);
    bool ReadBool(bool& value, std::string_view item);
    bool ReadVector(SSceneVector& value, std::string_view item);
    bool ReadQuaternion(SSceneQuaternion& value, std::string_view item);
    // A count of records of at least `recordSize` bytes each must fit in what remains.
    bool ReadCount(uint32_t& count, size_t recordSize, std::string_view item);
    size_t GetCharacterRecordMinimumSize() const;

    bool FailTruncated(std::string_view item);
    bool Fail(std::string text);

    fileimage::CFileImageAnalyser m_analyser;
    uint32_t m_version = 0;
    std::string m_errorText;
};
