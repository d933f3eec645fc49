/*
 * Builds the whole scene file image in memory through a CFileImageMaker and only then hands it to
 * a file in one write. MakeImage sets the file layout: the order of its writes, and of those in
 * WriteRenderSettings and WriteCharacter, is the order of the items in the file. Every string goes
 * through the member WriteString, which refuses zero bytes and sets the error text. m_errorText is
 * cleared at the start of each MakeImage and set by whichever step fails. After a failure the
 * maker holds a partial image, which Save discards by not writing it.
 */
#include "scenefile/SceneFileWriter.h"

#include "foundation/File.h"
#include "foundation/FileImageMaker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

// Writes x, y, z in that order, the layout every vector in the file uses.
void WriteVector(fileimage::CFileImageMaker& maker, const SSceneVector& value)
{
    maker.WriteFloat(value.x);
    maker.WriteFloat(value.y);
    maker.WriteFloat(value.z);
}

// Writes x, y, z, then w last.
void WriteQuaternion(fileimage::CFileImageMaker& maker, const SSceneQuaternion& value)
{
    maker.WriteFloat(value.x);
    maker.WriteFloat(value.y);
    maker.WriteFloat(value.z);
    maker.WriteFloat(value.w);
}

// Writes `count` floats from a plain array in index order.
void WriteFloats(fileimage::CFileImageMaker& maker, const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i) maker.WriteFloat(values[i]);
}

}  // namespace

bool CSceneFileWriter::MakeImage(const SSceneFile& scene, fileimage::CFileImageMaker& maker)
{
    // Cleared so that a success leaves no text from an earlier failed call; each failing step
    // below sets it before returning false.
    m_errorText.clear();
    // The magic goes through the same zero-byte check as any other string, but its result is not
    // checked.
    WriteString(maker, kSceneFileMagic);
    maker.WriteUInt32(kSceneFileVersion);
    WriteVector(maker, scene.cameraPosition);
    WriteQuaternion(maker, scene.cameraOrientation);
    WriteVector(maker, scene.headOffset);
    maker.WriteByte(0);  // the old scene-wide look-at-me switch lives in each character now
    WriteFloats(maker, scene.lightAngles, 2);
    WriteFloats(maker, scene.render.lightColour, 3);
    maker.WriteFloat(scene.render.lightIntensity);
    maker.WriteUInt32(scene.shadowMode);
    WriteRenderSettings(maker, scene.render);
    // This is the first step that can fail; from here on a failure leaves the bytes already
    // appended in `maker`.
    if (!WriteString(maker, scene.selectedBone)) return false;
    // The count is stored as 32 bits; this check keeps the cast below from cutting off a larger
    // size.
    if (scene.characters.size() > std::numeric_limits<uint32_t>::max()) {
        m_errorText = "Too many characters for a scene file";
        return false;
    }
    maker.WriteUInt32(static_cast<uint32_t>(scene.characters.size()));
    // Characters are written in vector order, and the first one with a zero byte in a name stops
    // the image at that point.
    for (const SSceneCharacter& character : scene.characters) {
        if (!WriteCharacter(maker, character)) return false;
    }
    if (!WriteString(maker, scene.fieldPath)) return false;
    WriteVector(maker, scene.fieldPosition);
    WriteQuaternion(maker, scene.fieldOrientation);
    if (!WriteString(maker, scene.musicPath)) return false;
    // Gravity is the last item of the image; nothing follows it.
    maker.WriteFloat(scene.gravity);
    return true;
}

// Light colour and intensity are written by MakeImage before the shadow mode, so the render
// record's fields are split across two places in the file.
void CSceneFileWriter::WriteRenderSettings(fileimage::CFileImageMaker& maker,
                                           const SSceneRenderSettings& render)
{
    WriteFloats(maker, render.shadowColour, 3);
    maker.WriteFloat(render.shadowRate);
    // The four scattering values are gathered into one array so they go out together in this
    // order: betaR, betaM, g, distance.
    const float scattering[4] = {render.betaR, render.betaM, render.g, render.distance};
    WriteFloats(maker, scattering, 4);
    WriteFloats(maker, render.scatteringLightColour, 3);
    WriteFloats(maker, render.sunColour, 3);
    const float toneMapping[8] = {
        render.shoulderStrength, render.linearStrength, render.linearAngle,  render.toeStrength,
        render.toeNumerator,     render.toeDenominator, render.exposureBias, render.whitePoint};
    WriteFloats(maker, toneMapping, 8);
    // A bool is stored as one byte, 1 or 0.
    maker.WriteByte(render.isOutlineOn ? 1 : 0);
    maker.WriteUInt32(render.renderMode);
}

bool CSceneFileWriter::WriteCharacter(fileimage::CFileImageMaker& maker,
                                      const SSceneCharacter& character)
{
    // The paths go in the order model, motion, voice; the first path with a zero byte stops the
    // rest.
    if (!WriteString(maker, character.modelPath) || !WriteString(maker, character.motionPath) ||
        !WriteString(maker, character.voicePath)) {
        return false;
    }
    WriteVector(maker, character.position);
    WriteQuaternion(maker, character.orientation);
    WriteFloats(maker, character.sizeFactors, 2);
    // The count comes before the records; each record is a name followed by its weight.
    maker.WriteUInt32(static_cast<uint32_t>(character.morphWeights.size()));
    for (const SSceneMorphWeight& morph : character.morphWeights) {
        if (!WriteString(maker, morph.name)) return false;
        maker.WriteFloat(morph.weight);
    }
    maker.WriteUInt32(character.adjustBoneMode);
    // The four interaction flags take one byte each, in this fixed order.
    maker.WriteByte(character.interaction.isLookAtMe ? 1 : 0);
    maker.WriteByte(character.interaction.isLookAtController ? 1 : 0);
    maker.WriteByte(character.interaction.isCloseEyes ? 1 : 0);
    maker.WriteByte(character.interaction.isSkirt ? 1 : 0);
    // Written signed, so a negative link value keeps its sign in the file.
    maker.WriteInt32(character.motionLink);

    // Posed bones go in ascending byte order of their names (std::string compares bytes as
    // unsigned), so the same pose always gives the same file.
    std::vector<const SScenePosedBone*> bones;
    // Pointers are sorted because the character is const; the bones themselves are not copied.
    bones.reserve(character.posedBones.size());
    for (const SScenePosedBone& bone : character.posedBones) bones.push_back(&bone);
    // The stable sort keeps bones with equal names in their list order. For example, names b(1),
    // a, b(2) come out as a, b(1), b(2), so duplicates are also written the same way each time.
    std::stable_sort(
        bones.begin(), bones.end(),
        [](const SScenePosedBone* a, const SScenePosedBone* b) { return a->name < b->name; });
    // The count covers every bone, duplicates included.
    maker.WriteUInt32(static_cast<uint32_t>(bones.size()));
    for (const SScenePosedBone* bone : bones) {
        if (!WriteString(maker, bone->name)) return false;
        // Each record holds the name, then the rotation, then the translation.
        WriteQuaternion(maker, bone->rotation);
        WriteVector(maker, bone->translation);
    }
    return true;
}

bool CSceneFileWriter::WriteString(fileimage::CFileImageMaker& maker, std::string_view text)
{
    // A string such as "ab\0c" is refused because the format cannot carry a zero byte.
    if (text.find('\0') != std::string_view::npos) {
        m_errorText = "A name in the scene holds a zero byte and cannot be saved";
        return false;
    }
    maker.WriteString(text);
    return true;
}

bool CSceneFileWriter::Save(std::string_view path, const SSceneFile& scene)
{
    try {
        // The maker is local, so the image is built completely before anything is opened on disk,
        // and it is dropped on any failure.
        fileimage::CFileImageMaker maker;
        if (!MakeImage(scene, maker)) return false;
        // Write takes a 32-bit size, so a larger image is refused before the cast.
        if (maker.GetSize() > std::numeric_limits<uint32_t>::max()) {
            m_errorText = "The scene is too large for a scene file";
            return false;
        }
        filesystem::CFile file;
        // A failure to open, write or close gives the same message with the path in it.
        if (!file.OpenWrite(path) ||
            !file.Write(maker.GetData(), static_cast<uint32_t>(maker.GetSize())) || !file.Close()) {
            m_errorText = "The scene file [" + std::string(path) + "] could not be written";
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        m_errorText = "Not enough memory to save the scene";
        return false;
    }
}
