// What loading a scene file does to the scene, one call per step. The scene view implements it;
// ApplySceneFile calls it in the load order, so that the order and the rule of which failures
// stop a load live in one place.
#pragma once

#include "scenefile/SceneFile.h"

#include <cstdint>
#include <string_view>

class ISceneFileTarget {
public:
    virtual ~ISceneFileTarget() = default;

    // The headset position in world axes now; zero without an initialised VR device.
    virtual SSceneVector GetHeadOffset() = 0;
    virtual void SetCamera(const SSceneVector& position, const SSceneQuaternion& orientation) = 0;
    // Recomputes the light direction from the two angles (degrees).
    virtual void SetLightAngles(float first, float second) = 0;
    virtual void SetShadowMode(uint32_t mode) = 0;
    virtual void SetRenderSettings(const SSceneRenderSettings& settings) = 0;

    virtual void RemoveAllCharacters() = 0;
    // Adds a character at the end of the list with the given shadow flag and makes it the
    // selected character; returns its index, or -1 when no character could be added.
    virtual int32_t AddCharacter(bool hasShadow) = 0;
    virtual void SetCharacterPlacement(int32_t character, const SSceneVector& position,
                                       const SSceneQuaternion& orientation) = 0;
    // The three loads act on the character named, which is the selected one, and keep the
    // recent file lists as the menu's loads do. Only a failing motion load stops a scene load.
    virtual bool LoadCharacterModel(int32_t character, std::string_view path) = 0;
    virtual bool LoadCharacterMotion(int32_t character, std::string_view path) = 0;
    virtual bool LoadVoice(int32_t character, std::string_view path) = 0;
    // Sets every morph weight entry of that name.
    virtual void SetMorphWeight(int32_t character, std::string_view name, float weight) = 0;
    // The character's and all its rigid bodies' adjust-bone mode.
    virtual void SetAdjustBoneMode(int32_t character, uint32_t mode) = 0;
    virtual void SetInteraction(int32_t character, const SSceneInteraction& interaction) = 0;
    // -1 for none; otherwise an index below the scene file's character count.
    virtual void SetMotionLink(int32_t character, int32_t linkedCharacter) = 0;
    virtual void SetSizeFactors(int32_t character, float enlargement, float reduction) = 0;
    virtual void SetPosedBone(int32_t character, const SScenePosedBone& bone) = 0;

    // Selects the bone of that name in the selected character; none if there is no such bone.
    virtual void SelectBone(std::string_view name) = 0;
    // Loads the field, adding it to the recent field list, not forced. An empty path clears it.
    virtual bool LoadField(std::string_view path) = 0;
    virtual void SetFieldPlacement(const SSceneVector& position,
                                   const SSceneQuaternion& orientation) = 0;
    // An empty path stops the music; a file that cannot be played does not fail the load.
    virtual bool PlayMusic(std::string_view path) = 0;
    virtual void SetGravity(float gravity) = 0;
    // The load succeeded: refresh the menu and remember the path as the current scene.
    virtual void FinishSceneLoad(std::string_view path) = 0;
};
