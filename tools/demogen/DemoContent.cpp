/*
 * Generates each demo file and writes it below the current folder, stopping at the first one that
 * fails. Write goes group by group: the model with its atlas, toon ramp and credits; the
 * CDemoHands file; the dance and its music, both from one CDemoSong; the field with its floor tile
 * and the loading icon and menu documents; the character script with a copy of the dance; and last
 * the scene naming model, motion and field. Files go through WriteFile, which makes the folder
 * first, while the scene goes through CSceneFileWriter; whichever step fails sets m_error.
 */
#include "DemoContent.h"

#include "DemoCharacter.h"
#include "DemoHands.h"
#include "DemoDance.h"
#include "DemoMusic.h"
#include "DemoScript.h"
#include "DemoSong.h"
#include "DemoStage.h"
#include "DemoTexture.h"
#include "VMDWriter.h"
#include "WaveWriter.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "recording/PngWriter.h"
#include "scenefile/SceneFile.h"
#include "scenefile/SceneFileWriter.h"

namespace {

// Each folder ends in a backslash so a bare file name can be appended to it.
constexpr const char* kModelFolder = "UserFile\\Model\\Demo\\";
constexpr const char* kMotionFolder = "UserFile\\Motion\\Demo\\";
constexpr const char* kFieldFolder = "UserFile\\Field\\LightPlane\\";

// Text files carry a UTF-8 byte-order mark so that readers need not guess.
std::string WithByteOrderMark(const std::string& text)
{
    return "\xEF\xBB\xBF" + text;
}

}  // namespace

bool CDemoContent::Write()
{
    CDemoCharacter character;
    CDemoTexture texture;
    const SPicture atlas = texture.MakeAtlas();
    const SPicture toon = texture.MakeToon();
    if (!WriteFile(kModelPath, character.WriteModel()) ||
        !WritePicture(std::string(kModelFolder) + CDemoCharacter::kTextureName, atlas.width,
                      atlas.height, atlas.pixels) ||
        !WritePicture(std::string(kModelFolder) + CDemoCharacter::kToonName, toon.width,
                      toon.height, toon.pixels) ||
        !WriteFile(std::string(kModelFolder) + "ReadMe.txt",
                   WithByteOrderMark(CDemoCharacter::GetCredits()))) {
        return false;
    }

    if (!WriteFile(CDemoHands::kPath, CDemoHands::Make())) return false;

    CDemoSong song;
    CVMDWriter motion;
    // The dance is posed on this character's skeleton, and it shares one song with the music, so
    // its mouth keys follow the same melody.
    CDemoDance(character.GetSkeleton(), song).Write(motion);
    CDemoMusic music(song);
    // The name matches the model's own name, and these same bytes are written again into the
    // script folder below.
    const std::vector<uint8_t> dance = motion.Write("オリ");
    if (!WriteFile(kMotionPath, dance) ||
        !WriteFile(kMusicPath, CWaveWriter().Write(CDemoMusic::kSampleRate, music.Render())) ||
        !WriteFile(std::string(kMotionFolder) + "ReadMe.txt",
                   WithByteOrderMark(CDemoCharacter::GetCredits()))) {
        return false;
    }

    CDemoStage stage;
    const SPicture tile = texture.MakeFloorTile();
    if (!WriteFile(kFieldPath, stage.MakeFloorDocument()) ||
        !WritePicture(std::string(kFieldFolder) + CDemoStage::kFloorTexture, tile.width,
                      tile.height, tile.pixels) ||
        !WriteFile(kLoadingIconPath, stage.MakeRingDocument()) ||
        !WriteFile(kMenuItemPath, stage.MakeMenuItemDocument()) ||
        !WriteFile(kMenuArrowPath, stage.MakeMenuArrowDocument())) {
        return false;
    }
    if (!WriteFile(std::string(CDemoScript::kFolder) + CDemoScript::kSourceName,
                   CDemoScript::MakeSource()) ||
        !WriteFile(std::string(CDemoScript::kFolder) + CDemoScript::kDanceName, dance) ||
        !WriteFile(CDemoScript::kRecogniserSettingPath, CDemoScript::MakeRecogniserSetting())) {
        return false;
    }
    return WriteScene();
}

// The demo scene: the character dancing to its music on the floor, seen from in front at eye
// height, with her outlines drawn; the music comes with the motion, so the scene names none of
// its own.
bool CDemoContent::WriteScene()
{
    SSceneFile scene;
    scene.cameraPosition = {0.0f, 1.2f, -3.2f};
    scene.fieldPath = kFieldPath;
    scene.render.isOutlineOn = true;
    SSceneCharacter character;
    character.modelPath = kModelPath;
    character.motionPath = kMotionPath;
    scene.characters.push_back(character);
    std::string folder = filesystem::RemoveTrailingBackslash(filesystem::GetFolder(kScenePath));
    CSceneFileWriter writer;
    if (!filesystem::CreateFolder(folder) || !writer.Save(kScenePath, scene)) {
        m_error = "cannot write " + std::string(kScenePath) + ": " + writer.GetErrorText();
        return false;
    }
    return true;
}

bool CDemoContent::WriteFile(std::string_view path, const std::vector<uint8_t>& bytes)
{
    std::string folder = filesystem::RemoveTrailingBackslash(filesystem::GetFolder(path));
    // An empty folder part means the file lies in the current folder, which needs no folder made.
    if (!folder.empty() && !filesystem::CreateFolder(folder)) {
        m_error = "cannot create the folder " + folder;
        return false;
    }
    if (!filesystem::WriteWholeFile(path, bytes)) {
        m_error = "cannot write " + std::string(path);
        return false;
    }
    return true;
}

bool CDemoContent::WriteFile(std::string_view path, std::string_view text)
{
    // The text's bytes are copied as they are, with no terminator added.
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool CDemoContent::WritePicture(std::string_view path, int width, int height,
                                const std::vector<SPixel>& pixels)
{
    std::vector<uint8_t> bytes;
    // The pixel count is checked in size_t so width times height cannot overflow int; the encoder
    // reads each SPixel as four bytes, hence the row stride of width * 4.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) ||
        !CPngWriter().Encode(reinterpret_cast<const uint8_t*>(pixels.data()), width, height,
                             width * 4, false, bytes)) {
        m_error = "cannot encode " + std::string(path);
        return false;
    }
    return WriteFile(path, bytes);
}
