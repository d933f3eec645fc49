// The mouths of characters that play a recorded voice: each voice's loudness curve, and every
// frame the mouth opened with the loudness where the voice plays.
#pragma once

#include "charaai/LipSyncVolume.h"

#include <map>
#include <string_view>

class CCharacter;
class CCharacterManager;

class CSceneVoiceMouth {
public:
    // After a voice was loaded from `path` (or removed: empty) for the character: the old mouth
    // is reset and the curve built from the file as it is decoded, so that a stereo file gets
    // none even when its 3D voice plays it mixed to one channel.
    void OnVoiceLoaded(CCharacter& character, std::string_view path);
    // Every frame: the characters whose lip sync is on and whose voice has a curve; the curves of
    // characters that left the scene are dropped first.
    void Update(CCharacterManager& characters);
    // Drops the curves of characters that are no longer in the scene.
    void Forget(const CCharacterManager& characters);

private:
    std::map<const CCharacter*, charaai::CLipSyncVolume> m_volumes;
};
