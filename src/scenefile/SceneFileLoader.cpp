/*
 * Turns a scene record into calls on an ISceneFileTarget. Load reads the file into a fresh record
 * and calls Apply only if that read succeeded. Apply sets the camera, light, shadow and render
 * settings, replaces all characters, then sets the selected bone, field, music and gravity, and
 * ends with FinishSceneLoad. Per-character steps and the range check of motion links sit in
 * helpers.
 */
#include "scenefile/SceneFileLoader.h"

#include "scenefile/SceneFileReader.h"
#include "scenefile/SceneFileTarget.h"

#include <cstdint>

namespace scenefile {
namespace {

// The saved head offset puts the viewer's head back where it was: the camera moves by the saved
// offset less the offset of the headset now.
SSceneVector GetCameraPosition(const SSceneFile& scene, ISceneFileTarget& target)
{
    // Example: camera x 1, saved head x 0.5 and head now at 0.2 give x 1.3. Files before version 7
    // carry no offset, so the file's position is used unchanged.
    if (!scene.hasHeadOffset) return scene.cameraPosition;
    SSceneVector now = target.GetHeadOffset();
    return {scene.cameraPosition.x + scene.headOffset.x - now.x,
            scene.cameraPosition.y + scene.headOffset.y - now.y,
            scene.cameraPosition.z + scene.headOffset.z - now.z};
}

// A link names a character of this scene by its index; anything else means no link.
int32_t GetMotionLink(const SSceneCharacter& character, size_t characterCount)
{
    int32_t link = character.motionLink;
    // Example: with 3 characters, links 0 to 2 stay, while 3 and -1 both become kNoMotionLink, so
    // the target never gets an index outside the scene.
    if (link < 0 || static_cast<size_t>(link) >= characterCount) {
        return SSceneCharacter::kNoMotionLink;
    }
    return link;
}

bool ApplyCharacter(const SSceneFile& scene, size_t index, ISceneFileTarget& target,
                    std::string& errorText)
{
    const SSceneCharacter& character = scene.characters[index];
    // The flag is true only in shadow mode kShadowAll.
    int32_t id = target.AddCharacter(scene.shadowMode == SSceneFile::kShadowAll);
    if (id < 0) {
        errorText = "Character " + std::to_string(index + 1) + " of the scene could not be added";
        return false;
    }
    target.SetCharacterPlacement(id, character.position, character.orientation);
    target.LoadCharacterModel(id, character.modelPath);
    // Only the motion can stop the load here. An empty motion path skips the load entirely rather
    // than counting as a failure.
    if (!character.motionPath.empty() && !target.LoadCharacterMotion(id, character.motionPath)) {
        errorText = "The motion [" + character.motionPath + "] of character " +
                    std::to_string(index + 1) + " could not be loaded";
        return false;
    }
    target.LoadVoice(id, character.voicePath);
    for (const SSceneMorphWeight& morph : character.morphWeights) {
        target.SetMorphWeight(id, morph.name, morph.weight);
    }
    target.SetAdjustBoneMode(id, character.adjustBoneMode);
    SSceneInteraction interaction = character.interaction;
    // The old scene-wide switch is ORed in, so it can turn a character's switch on but never off.
    interaction.isLookAtMe = interaction.isLookAtMe || scene.isLegacyLookAtMe;
    target.SetInteraction(id, interaction);
    target.SetMotionLink(id, GetMotionLink(character, scene.characters.size()));
    target.SetSizeFactors(id, character.sizeFactors[0], character.sizeFactors[1]);
    for (const SScenePosedBone& bone : character.posedBones) target.SetPosedBone(id, bone);
    return true;
}

}  // namespace

bool Apply(const SSceneFile& scene, std::string_view path, ISceneFileTarget& target,
           std::string& errorText)
{
    target.SetCamera(GetCameraPosition(scene, target), scene.cameraOrientation);
    target.SetLightAngles(scene.lightAngles[0], scene.lightAngles[1]);
    target.SetShadowMode(scene.shadowMode);
    target.SetRenderSettings(scene.render);

    // Characters are cleared only after the camera and render settings are set. A failing
    // character therefore leaves those settings applied, together with the characters added before
    // it.
    target.RemoveAllCharacters();
    for (size_t i = 0; i < scene.characters.size(); ++i) {
        if (!ApplyCharacter(scene, i, target, errorText)) return false;
    }
    target.SelectBone(scene.selectedBone);

    target.LoadField(scene.fieldPath);
    if (scene.hasFieldPlacement) {
        target.SetFieldPlacement(scene.fieldPosition, scene.fieldOrientation);
    }
    target.PlayMusic(scene.musicPath);
    target.SetGravity(scene.gravity);
    // Reached only when every character was added, so the target receives the path only on
    // success.
    target.FinishSceneLoad(path);
    return true;
}

bool Load(std::string_view path, ISceneFileTarget& target, std::string& errorText)
{
    SSceneFile scene;
    CSceneFileReader reader;
    // A failed read returns before Apply, so the target gets no call at all.
    if (!reader.Load(path, scene)) {
        errorText = reader.GetErrorText();
        return false;
    }
    return Apply(scene, path, target, errorText);
}

}  // namespace scenefile
