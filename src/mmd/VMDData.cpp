/*
 * Loads VMD motion files and text pose files into bone, morph, camera and display/IK key lists.
 * Load runs two folder checks through CForbidChecker: a failing first check blocks the load, while
 * a failing second check only sets the adult flag. Parse selects the pose or motion reader by
 * signature, catches exceptions, and on failure clears only the lists. Bone and IK names are
 * interned by GetNameNumber into m_boneNames, so keys store small indices. m_lastFrame holds the
 * highest frame of any bone, morph or camera key.
 */
#include "mmd/VMDData.h"

#include "mmd/ForbidChecker.h"

#include "foundation/FileImageAnalyser.h"
#include "foundation/FileSystem.h"
#include "foundation/TokenFile.h"

#include <cstring>
#include <exception>

namespace mmd {
namespace {

constexpr std::string_view kMotionSignature = "Vocaloid Motion Data 0002";
constexpr size_t kMotionSignatureField = 30;
constexpr size_t kModelNameField = 20;
constexpr std::string_view kPoseSignature = "Vocaloid Pose Data file";

constexpr size_t kBoneNameField = 15;
constexpr size_t kMorphNameField = 15;
constexpr size_t kIKNameField = 20;
// 15-byte name, uint32 frame, seven floats and 64 interpolation bytes: 15 + 4 + 28 + 64 = 111
// bytes.
constexpr size_t kBoneKeySize = kBoneNameField + 4 + 7 * sizeof(float) + 64;
constexpr size_t kMorphKeySize = kMorphNameField + 4 + 4;
// Frame, seven floats, interpolation bytes, view angle and perspective byte add up to 61 bytes.
constexpr size_t kCameraKeySize = 4 + 4 + 6 * 4 + 24 + 4 + 1;
constexpr size_t kLightKeySize = 28;
constexpr size_t kShadowKeySize = 9;
// A display/IK key with no IK states: frame, display byte and state count, 9 bytes.
constexpr size_t kDisplayIKKeyMinimumSize = 4 + 1 + 4;
constexpr size_t kIKStateSize = kIKNameField + 1;

// A uint32 count of records of at least `recordSize` bytes that must fit in what remains.
bool ReadCount(fileimage::CFileImageAnalyser& reader, size_t recordSize, size_t& count)
{
    uint32_t stored;
    if (!reader.ReadUInt32(stored)) return false;
    count = stored;
    // The check divides instead of multiplying, so it cannot overflow; for example, 1000 bone keys
    // with 5000 bytes left gives 5000 / 111 = 45, so the read fails.
    return count <= reader.GetRemaining() / recordSize;
}

bool ReadVector(fileimage::CFileImageAnalyser& reader, float* values, size_t count)
{
    return reader.ReadFloats(values, count);
}

// Reads "a , b , c ;" style number lists of a pose entry.
bool ReadNumberList(CTokenFile& tokens, float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!tokens.ReadFloat(values[i])) return false;
        // A comma follows each number except the last, which is followed by a semicolon; three
        // values read as "x , y , z ;".
        if (!tokens.Expect(i + 1 < count ? "," : ";")) return false;
    }
    return true;
}

}  // namespace

bool CVMDData::IsPoseData(const uint8_t* data, size_t size)
{
    return size >= kPoseSignature.size() &&
           std::memcmp(data, kPoseSignature.data(), kPoseSignature.size()) == 0;
}

bool CVMDData::IsMotionData(const uint8_t* data, size_t size)
{
    if (size < kMotionSignatureField) return false;
    // The signature is compared only up to the first zero byte in the 30-byte field, so bytes
    // after that zero are ignored.
    const void* zero = std::memchr(data, 0, kMotionSignatureField);
    size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data)
                         : kMotionSignatureField;
    return std::string_view(reinterpret_cast<const char*>(data), length) == kMotionSignature;
}

bool CVMDData::Load(std::string_view path)
{
    Clear();
    if (!CForbidChecker::CheckFolder(path, false)) return false;
    // When this check fails, the load still goes ahead; only the flag is set.
    if (!CForbidChecker::CheckFolder(path, true)) m_isAdultUseForbidden = true;
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) return false;
    if (!Parse(bytes.data(), bytes.size())) return false;
    // The path is recorded only after a successful parse, so a failed load leaves it empty.
    m_path = path;
    return true;
}

bool CVMDData::LoadFromMemory(const uint8_t* data, size_t size)
{
    Clear();
    return Parse(data, size);
}

bool CVMDData::Parse(const uint8_t* data, size_t size)
{
    bool parsed = false;
    try {
        // Any image without the pose signature goes to ParseMotion, which then requires the motion
        // signature.
        parsed = IsPoseData(data, size) ? ParsePose(data, size) : ParseMotion(data, size);
    } catch (const std::exception&) {
        parsed = false;
    }
    // ClearLists is used here instead of Clear, so the adult flag already set by Load survives a
    // failed parse.
    if (!parsed) ClearLists();
    return parsed;
}

int32_t CVMDData::GetNameNumber(std::string_view name)
{
    // A name seen before keeps its first number; for example, names "a", "b", "a" get 0, 1, 0.
    // Bone keys and IK states share one numbering.
    auto [entry, isNew] =
        m_nameNumbers.try_emplace(std::string(name), static_cast<int32_t>(m_boneNames.size()));
    if (isNew) m_boneNames.emplace_back(name);
    return entry->second;
}

void CVMDData::ExtendLastFrame(uint32_t frame)
{
    if (frame > m_lastFrame) m_lastFrame = frame;
}

// Sections in file order. The camera, light, self-shadow and display/IK sections are
// optional: the file may end exactly before any of their counts.
bool CVMDData::ParseMotion(const uint8_t* data, size_t size)
{
    if (!IsMotionData(data, size)) return false;
    fileimage::CFileImageAnalyser reader(data, size);
    // Skips the 30-byte signature field and the 20-byte model name: 50 bytes.
    if (!reader.Skip(kMotionSignatureField + kModelNameField)) return false;

    size_t count;
    std::string name;
    if (!ReadCount(reader, kBoneKeySize, count)) return false;
    m_boneKeys.resize(count);
    for (SVMDBoneKey& key : m_boneKeys) {
        if (!reader.ReadFixedString(kBoneNameField, name) || !reader.ReadUInt32(key.frame) ||
            !ReadVector(reader, key.position, 3) || !ReadVector(reader, key.rotation, 4) ||
            !reader.ReadBytes(key.interpolation, sizeof(key.interpolation))) {
            return false;
        }
        key.nameNumber = GetNameNumber(name);
        ExtendLastFrame(key.frame);
    }

    if (!ReadCount(reader, kMorphKeySize, count)) return false;
    m_morphKeys.resize(count);
    for (SVMDMorphKey& key : m_morphKeys) {
        if (!reader.ReadFixedString(kMorphNameField, key.name) || !reader.ReadUInt32(key.frame) ||
            !reader.ReadFloat(key.weight)) {
            return false;
        }
        ExtendLastFrame(key.frame);
    }

    // Each optional section starts with an end check, so a file that stops before that section's
    // count still parses.
    if (reader.IsAtEnd()) return true;
    if (!ReadCount(reader, kCameraKeySize, count)) return false;
    m_cameraKeys.resize(count);
    for (SVMDCameraKey& key : m_cameraKeys) {
        // distance, position and rotation are seven floats in a row
        if (!reader.ReadUInt32(key.frame) || !ReadVector(reader, &key.distance, 7) ||
            !reader.ReadBytes(key.interpolation, sizeof(key.interpolation)) ||
            !reader.ReadUInt32(key.viewAngle) || !reader.ReadByte(key.perspective)) {
            return false;
        }
        ExtendLastFrame(key.frame);
    }

    if (reader.IsAtEnd()) return true;
    // Light keys are counted and then skipped without being stored; the count check keeps count
    // times size within the remaining bytes.
    if (!ReadCount(reader, kLightKeySize, count) || !reader.Skip(count * kLightKeySize))
        return false;

    if (reader.IsAtEnd()) return true;
    if (!ReadCount(reader, kShadowKeySize, count) || !reader.Skip(count * kShadowKeySize))
        return false;

    if (reader.IsAtEnd()) return true;
    if (!ReadCount(reader, kDisplayIKKeyMinimumSize, count)) return false;
    m_displayIKKeys.resize(count);
    for (SVMDDisplayIKKey& key : m_displayIKKeys) {
        uint8_t display;
        size_t states;
        if (!reader.ReadUInt32(key.frame) || !reader.ReadByte(display) ||
            !ReadCount(reader, kIKStateSize, states)) {
            return false;
        }
        key.isDisplayed = display != 0;
        key.ikStates.resize(states);
        for (SVMDIKState& state : key.ikStates) {
            uint8_t enabled;
            if (!reader.ReadFixedString(kIKNameField, name) || !reader.ReadByte(enabled))
                return false;
            // IK names are numbered in the same table as bone key names.
            state.nameNumber = GetNameNumber(name);
            state.isEnabled = enabled != 0;
        }
    }
    // Anything after the display/IK section is not read.
    return true;
}

// After the signature line, the parent file name and the bone count (each ended by ";") are
// skipped; then come entries "BoneN { name  x, y, z;  x, y, z, w; }", each a bone key at
// frame 0.
bool CVMDData::ParsePose(const uint8_t* data, size_t size)
{
    CTokenFile tokens;
    tokens.AttachMemory(data, data + size);
    // The two skips step past the signature line and parent file name, then past the bone count.
    if (!tokens.SkipPast(';') || !tokens.SkipPast(';')) return false;
    std::string word;
    std::string name;
    while (true) {
        // Running out of tokens ends the loop, and that counts as success unless the tokenizer
        // reported an error; the entry word itself is not checked.
        if (!tokens.ReadToken(word)) return !tokens.HasError();
        if (!tokens.Expect("{")) return false;
        tokens.ReadWord(name);
        // Value-initialization leaves the frame and the interpolation bytes at zero, so every pose
        // entry is a frame-0 key.
        SVMDBoneKey key{};
        if (!ReadNumberList(tokens, key.position, 3) || !ReadNumberList(tokens, key.rotation, 4)) {
            return false;
        }
        if (!tokens.Expect("}")) return false;
        key.nameNumber = GetNameNumber(name);
        m_boneKeys.push_back(key);
    }
}

void CVMDData::ClearLists()
{
    m_boneKeys = {};
    m_morphKeys = {};
    m_cameraKeys = {};
    m_displayIKKeys = {};
    m_nameNumbers = {};
    m_boneNames = {};
    m_lastFrame = 0;
}

void CVMDData::Clear()
{
    ClearLists();
    // Unlike ClearLists, Clear also drops the path and the adult flag.
    m_path.clear();
    m_isAdultUseForbidden = false;
}

}  // namespace mmd
