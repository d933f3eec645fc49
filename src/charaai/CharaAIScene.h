// What the character runtime does to the scene it runs in: the scene view implements it for
// the character a script drives. Every operation is called on the main thread.
#pragma once

#include "charaai/VowelTable.h"

#include <string_view>

namespace charaai {

class ICharaAIScene {
public:
    // Loads the motion file into the driven character's motions under the name (loaded again
    // when it exists). False when the file does not load or there is no character.
    virtual bool LoadMotion(std::string_view name, std::string_view path, bool isLooping) = 0;
    // The named motion becomes current from time 0, blending from the pose the character had.
    virtual bool ChangeMotion(std::string_view name) = 0;
    // Whether the current motion does not loop and has played to its end.
    virtual bool IsMotionFinished() const = 0;
    virtual void SetLookAtPlayer(bool on) = 0;
    // Metres; the character's bodies follow and the scene's physics is reset.
    virtual void SetCharacterPosition(float x, float y, float z) = 0;
    // Degrees about the vertical axis.
    virtual void SetCharacterAngle(float angle) = 0;
    virtual float GetPlayerDistance() const = 0;
    virtual void LoadCharacter(std::string_view path) = 0;
    virtual void LoadField(std::string_view path) = 0;
    virtual void SetCameraPosition(float x, float y, float z) = 0;
    virtual void SetCameraAngle(float angle) = 0;
    virtual void SetLightAngle(float first, float second) = 0;
    // Sets a vowel morph's weight directly on the driven character's model.
    virtual void SetVowelWeight(ELipSyncVowel vowel, float weight) = 0;

protected:
    ~ICharaAIScene() = default;
};

}  // namespace charaai
