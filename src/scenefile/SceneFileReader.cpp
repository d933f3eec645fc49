/*
 * Parses a scene file image into an SSceneFile. Load reads the whole file, and Read runs the
 * section readers in file order: header, camera, light and render, characters, then field, music
 * and gravity. ReadHeader sets m_version, which every later reader uses to skip the items older
 * versions lack, so the header must come first. Older encodings such as angles are converted to
 * quaternions. Typed helpers wrap the analyser and turn a short read into an error naming the item
 * and byte position, and counts are checked against the remaining bytes before anything is
 * allocated.
 */
#include "scenefile/SceneFileReader.h"

#include "foundation/FileSystem.h"
#include "foundation/MathTypes.h"

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

geometry::SQuaternion RotationAbout(const geometry::SVector3& axis, float degrees)
{
    return geometry::RotationAxis(axis, degrees * kDegreesToRadians);
}

SSceneQuaternion ToScene(const geometry::SQuaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}

// Files before version 6 keep the camera as two angles: the view is turned about the horizontal
// axis and then about the vertical axis, each by the negated angle (a (x) b turns by b first).
SSceneQuaternion CameraFromAngles(float vertical, float horizontal)
{
    // Multiply applies its right operand first, so the turn about x by the negated horizontal
    // angle comes before the turn about y by the negated vertical angle.
    return ToScene(geometry::Multiply(RotationAbout({0, 1, 0}, -vertical),
                                      RotationAbout({1, 0, 0}, -horizontal)));
}

// Files before version 3 keep a character's rotation as Euler angles in degrees, applied as a
// character's rotation is set: Ry, then Rx, then Rz.
SSceneQuaternion CharacterFromEuler(const float angles[3])
{
    // Nested as Rz × (Rx × Ry), so Ry acts first, then Rx, then Rz. angles[0] is the x angle,
    // angles[1] the y angle and angles[2] the z angle.
    return ToScene(geometry::Multiply(RotationAbout({0, 0, 1}, angles[2]),
                                      geometry::Multiply(RotationAbout({1, 0, 0}, angles[0]),
                                                         RotationAbout({0, 1, 0}, angles[1]))));
}

std::string CharacterName(size_t index)
{
    return "character " + std::to_string(index + 1);
}

// Smallest sizes in the image: a string is at least its zero byte.
constexpr size_t kStringSize = 1;
constexpr size_t kFloatSize = sizeof(float);
constexpr size_t kMorphWeightSize = kStringSize + kFloatSize;
// A posed bone is a name, a four-float rotation and a three-float translation: 1 + 7 × 4 = 29
// bytes. A morph weight is 1 + 4 = 5 bytes.
constexpr size_t kPosedBoneSize = kStringSize + 7 * kFloatSize;

}  // namespace

bool CSceneFileReader::Load(std::string_view path, SSceneFile& scene)
{
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) {
        return Fail("The scene file [" + std::string(path) + "] could not be read");
    }
    // An empty file gets its own message instead of the truncation error that the header read
    // would give.
    if (bytes.empty()) return Fail("The scene file [" + std::string(path) + "] is empty");
    return Read(bytes.data(), bytes.size(), scene);
}

bool CSceneFileReader::Read(const uint8_t* data, size_t size, SSceneFile& scene)
{
    m_errorText.clear();
    // The version is reset before the header sets it again, so no version check below sees the
    // value from an earlier read.
    m_version = 0;
    m_analyser.Attach(data, size);
    try {
        // Parsing goes into a local record that replaces the caller's record only when every
        // section succeeds, so a damaged or too-new file leaves the scene as it was.
        SSceneFile read;
        if (!ReadHeader() || !ReadCamera(read) || !ReadLightAndRender(read) ||
            !ReadCharacters(read) || !ReadFieldMusicAndGravity(read)) {
            return false;
        }
        scene = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return Fail("Not enough memory to read the scene file");
    }
}

bool CSceneFileReader::ReadHeader()
{
    std::string magic;
    // The magic is read as a zero-terminated string and compared with kSceneFileMagic.
    if (!m_analyser.ReadString(magic) || magic != kSceneFileMagic) {
        return Fail("Not a scene file: it does not begin with \"SCN\"");
    }
    if (!ReadUInt32(m_version, "version")) return false;
    // Every version from 0 up to kSceneFileVersion is accepted.
    if (m_version > kSceneFileVersion) {
        return Fail("The scene file has version " + std::to_string(m_version) +
                    "; this program reads versions up to " + std::to_string(kSceneFileVersion));
    }
    return true;
}

bool CSceneFileReader::ReadCamera(SSceneFile& scene)
{
    if (!ReadVector(scene.cameraPosition, "camera position")) return false;
    if (m_version < 6) {
        float angles[2];
        if (!ReadFloats(angles, 2, "camera angles")) return false;
        scene.cameraOrientation = CameraFromAngles(angles[0], angles[1]);
    } else if (!ReadQuaternion(scene.cameraOrientation, "camera orientation")) {
        return false;
    }
    // Before version 7 there is no head offset. The flag is then cleared, and the loader leaves
    // the camera where the file puts it.
    scene.hasHeadOffset = m_version >= 7;
    return !scene.hasHeadOffset || ReadVector(scene.headOffset, "head offset");
}

bool CSceneFileReader::ReadLightAndRender(SSceneFile& scene)
{
    // Order in the image: legacy switch (v2), light angles, light colour and intensity (v2),
    // shadow mode (v9), the rest of the render settings (v2), then the selected bone (v10). The
    // light colour therefore sits apart from the other render values.
    if (m_version >= 2 && !ReadBool(scene.isLegacyLookAtMe, "look-at-me switch")) return false;
    if (!ReadFloats(scene.lightAngles, 2, "light angles")) return false;
    if (m_version >= 2) {
        if (!ReadFloats(scene.render.lightColour, 3, "light colour") ||
            !ReadFloat(scene.render.lightIntensity, "light intensity")) {
            return false;
        }
    }
    if (m_version >= 9) {
        // Older files keep the default kShadowAll. A value above 2 is rejected as damage.
        if (!ReadUInt32(scene.shadowMode, "shadow mode")) return false;
        if (scene.shadowMode > SSceneFile::kShadowAll) {
            return Fail("The scene file is damaged: shadow mode " +
                        std::to_string(scene.shadowMode) + " is not 0, 1 or 2");
        }
    }
    if (m_version >= 2 && !ReadRenderSettings(scene.render)) return false;
    return m_version < 10 || ReadString(scene.selectedBone, "selected bone name");
}

bool CSceneFileReader::ReadRenderSettings(SSceneRenderSettings& render)
{
    // The values are read into temporaries in file order and spread over the named fields only
    // after the render mode passes its check. On failure the partly filled record is dropped with
    // the rest of the read.
    float scattering[4];
    float toneMapping[8];
    if (!ReadFloats(render.shadowColour, 3, "shadow colour") ||
        !ReadFloat(render.shadowRate, "shadow rate") ||
        !ReadFloats(scattering, 4, "scattering parameters") ||
        !ReadFloats(render.scatteringLightColour, 3, "scattering light colour") ||
        !ReadFloats(render.sunColour, 3, "sun colour") ||
        !ReadFloats(toneMapping, 8, "tone mapping parameters") ||
        !ReadBool(render.isOutlineOn, "outline switch") ||
        !ReadUInt32(render.renderMode, "render mode")) {
        return false;
    }
    if (render.renderMode > 1) {
        return Fail("The scene file is damaged: render mode " + std::to_string(render.renderMode) +
                    " is not 0 or 1");
    }
    render.betaR = scattering[0];
    render.betaM = scattering[1];
    render.g = scattering[2];
    render.distance = scattering[3];
    render.shoulderStrength = toneMapping[0];
    render.linearStrength = toneMapping[1];
    render.linearAngle = toneMapping[2];
    render.toeStrength = toneMapping[3];
    render.toeNumerator = toneMapping[4];
    render.toeDenominator = toneMapping[5];
    render.exposureBias = toneMapping[6];
    render.whitePoint = toneMapping[7];
    return true;
}

size_t CSceneFileReader::GetCharacterRecordMinimumSize() const
{
    // Worked for version 14: 2 + 12 = 14, orientation 30, voice 31, size factors 39, morph count
    // 43, adjust-bone mode 47, switches 48, 49 and 51, motion link 55, posed-bone count 59 bytes.
    // Version 0 gives 14 + 12 = 26.
    size_t size = 2 * kStringSize + 3 * kFloatSize;  // model and motion paths, position
    size += (m_version < 3 ? 3 : 4) * kFloatSize;    // orientation
    if (m_version >= 5) size += kStringSize;         // voice path
    if (m_version >= 9) size += 2 * kFloatSize;      // size factors
    if (m_version >= 1) size += 4;                   // morph-weight count
    if (m_version >= 2) size += 4;                   // adjust-bone mode
    if (m_version >= 4) size += 1;                   // look at me
    if (m_version >= 12) size += 1;                  // look at controller
    if (m_version >= 11) size += 2;                  // close eyes, skirt
    if (m_version >= 8) size += 4;                   // motion link
    if (m_version >= 10) size += 4;                  // posed-bone count
    return size;
}

bool CSceneFileReader::ReadCharacters(SSceneFile& scene)
{
    uint32_t count = 0;
    // The minimum record size depends on m_version, so this must run after ReadHeader. A count too
    // large for the remaining bytes is refused before resize allocates.
    if (!ReadCount(count, GetCharacterRecordMinimumSize(), "character count")) return false;
    scene.characters.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!ReadCharacter(i, scene.characters[i])) return false;
    }
    return true;
}

bool CSceneFileReader::ReadCharacter(size_t index, SSceneCharacter& character)
{
    // The owner text begins every item name, so an error names the item as, for example,
    // "character 2 motion path".
    const std::string owner = CharacterName(index);
    // Record order: model, motion, voice (v5), position, orientation, size factors (v9), morph
    // weights (v1), adjust-bone mode (v2), look at me (v4), look at controller (v12), close eyes
    // and skirt (v11), motion link (v8), posed bones (v10). The order follows position in the
    // record, not version.
    if (!ReadString(character.modelPath, owner + " model path") ||
        !ReadString(character.motionPath, owner + " motion path")) {
        return false;
    }
    if (m_version >= 5 && !ReadString(character.voicePath, owner + " voice path")) return false;
    if (!ReadVector(character.position, owner + " position")) return false;
    if (m_version < 3) {
        float angles[3];
        if (!ReadFloats(angles, 3, owner + " rotation angles")) return false;
        character.orientation = CharacterFromEuler(angles);
    } else if (!ReadQuaternion(character.orientation, owner + " orientation")) {
        return false;
    }
    if (m_version >= 9 && !ReadFloats(character.sizeFactors, 2, owner + " size factors")) {
        return false;
    }
    if (m_version >= 1 && !ReadMorphWeights(owner, character)) return false;
    if (m_version >= 2 && !ReadUInt32(character.adjustBoneMode, owner + " adjust-bone mode")) {
        return false;
    }
    SSceneInteraction& interaction = character.interaction;
    if (m_version >= 4 && !ReadBool(interaction.isLookAtMe, owner + " look-at-me switch")) {
        return false;
    }
    if (m_version >= 12 &&
        !ReadBool(interaction.isLookAtController, owner + " look-at-controller switch")) {
        return false;
    }
    if (m_version >= 11 && (!ReadBool(interaction.isCloseEyes, owner + " close-eyes switch") ||
                            !ReadBool(interaction.isSkirt, owner + " skirt switch"))) {
        return false;
    }
    if (m_version >= 8) {
        uint32_t link = 0;
        if (!ReadUInt32(link, owner + " motion link")) return false;
        // The value is read unsigned and converted, so 0xFFFFFFFF becomes -1. Any negative value,
        // or one past the last character, becomes no link when the scene is applied.
        character.motionLink = static_cast<int32_t>(link);
    }
    return m_version < 10 || ReadPosedBones(owner, character);
}

bool CSceneFileReader::ReadMorphWeights(const std::string& owner, SSceneCharacter& character)
{
    uint32_t count = 0;
    // Each morph weight takes at least 5 bytes, so with 50 bytes left at most 10 are accepted.
    if (!ReadCount(count, kMorphWeightSize, owner + " morph-weight count")) return false;
    character.morphWeights.resize(count);
    for (SSceneMorphWeight& morph : character.morphWeights) {
        if (!ReadString(morph.name, owner + " morph name") ||
            !ReadFloat(morph.weight, owner + " morph weight")) {
            return false;
        }
    }
    return true;
}

bool CSceneFileReader::ReadPosedBones(const std::string& owner, SSceneCharacter& character)
{
    uint32_t count = 0;
    if (!ReadCount(count, kPosedBoneSize, owner + " posed-bone count")) return false;
    character.posedBones.resize(count);
    for (SScenePosedBone& bone : character.posedBones) {
        if (!ReadString(bone.name, owner + " posed bone name") ||
            !ReadQuaternion(bone.rotation, owner + " posed bone rotation") ||
            !ReadVector(bone.translation, owner + " posed bone translation")) {
            return false;
        }
    }
    return true;
}

bool CSceneFileReader::ReadFieldMusicAndGravity(SSceneFile& scene)
{
    if (!ReadString(scene.fieldPath, "field path")) return false;
    // Before version 13 no placement is kept, and the cleared flag makes the loader leave the
    // field's own placement. Before version 14 gravity keeps its default of 9.8.
    scene.hasFieldPlacement = m_version >= 13;
    if (scene.hasFieldPlacement && (!ReadVector(scene.fieldPosition, "field position") ||
                                    !ReadQuaternion(scene.fieldOrientation, "field orientation"))) {
        return false;
    }
    if (!ReadString(scene.musicPath, "music path")) return false;
    return m_version < 14 || ReadFloat(scene.gravity, "gravity");
}

bool CSceneFileReader::ReadString(std::string& value, std::string_view item)
{
    // On a short read, FailTruncated records the item and position and returns false. The ||
    // therefore makes each helper return false exactly when the analyser does.
    return m_analyser.ReadString(value) || FailTruncated(item);
}

bool CSceneFileReader::ReadUInt32(uint32_t& value, std::string_view item)
{
    return m_analyser.ReadUInt32(value) || FailTruncated(item);
}

bool CSceneFileReader::ReadFloat(float& value, std::string_view item)
{
    return m_analyser.ReadFloat(value) || FailTruncated(item);
}

bool CSceneFileReader::ReadFloats(float* values, size_t count, std::string_view item)
{
    return m_analyser.ReadFloats(values, count) || FailTruncated(item);
}

bool CSceneFileReader::ReadBool(bool& value, std::string_view item)
{
    return m_analyser.ReadBool(value) || FailTruncated(item);
}

bool CSceneFileReader::ReadVector(SSceneVector& value, std::string_view item)
{
    // The temporary leaves value unchanged if the read stops partway.
    float values[3];
    if (!ReadFloats(values, 3, item)) return false;
    value = {values[0], values[1], values[2]};
    return true;
}

bool CSceneFileReader::ReadQuaternion(SSceneQuaternion& value, std::string_view item)
{
    float values[4];
    if (!ReadFloats(values, 4, item)) return false;
    value = {values[0], values[1], values[2], values[3]};
    return true;
}

bool CSceneFileReader::ReadCount(uint32_t& count, size_t recordSize, std::string_view item)
{
    if (!ReadUInt32(count, item)) return false;
    // Dividing the remaining bytes by the record size, instead of multiplying the count, cannot
    // overflow. Example: 59-byte characters with 200 bytes left allow 3, so a count of 4 fails.
    if (count > m_analyser.GetRemaining() / recordSize) {
        return Fail("The scene file is damaged: the " + std::string(item) + " " +
                    std::to_string(count) + " is more than the " +
                    std::to_string(m_analyser.GetRemaining()) + " remaining bytes can hold");
    }
    return true;
}

bool CSceneFileReader::FailTruncated(std::string_view item)
{
    return Fail("The scene file ends inside the " + std::string(item) + " (at byte " +
                std::to_string(m_analyser.GetPosition()) + " of " +
                std::to_string(m_analyser.GetSize()) + ")");
}

bool CSceneFileReader::Fail(std::string text)
{
    // Always returns false, so callers can write return Fail(...). The new text replaces any
    // earlier one.
    m_errorText = std::move(text);
    return false;
}
