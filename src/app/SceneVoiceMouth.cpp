/*
 * Keeps one loudness curve per character, keyed by the character's address. OnVoiceLoaded decodes
 * the voice file into 16-bit samples and builds that character's curve. Update runs each frame: it
 * first calls Forget to drop curves of characters no longer listed, then sets the first vowel
 * morph from the loudness at the voice's play position. Characters without a curve, a voice, lip
 * sync or a positive sample rate are left untouched.
 */
#include "app/SceneVoiceMouth.h"

#include "character/Character.h"
#include "character/CharacterManager.h"
#include "foundation/FileSystem.h"
#include "model/PolyObject.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDecoder.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The vowel morphs "あ", "い", "う", "え", "お"; each has a second set named with a "2".
constexpr const char* kVowelMorphs[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xA6", "\x82\xA8"};
static_assert(std::size(kVowelMorphs) == 5);
// The second set, named here so that a frame builds no names.
constexpr const char* kSecondVowelMorphs[] = {"\x82\xA0" "2", "\x82\xA2" "2", "\x82\xA4" "2",
                                              "\x82\xA6" "2", "\x82\xA8" "2"};

}  // namespace

void CSceneVoiceMouth::OnVoiceLoaded(CCharacter& character, std::string_view path)
{
    // The old mouth is reset and the curve cleared before any early return, so a removed or
    // unreadable voice leaves an empty curve that Update skips.
    character.GetModel().ResetVowelMorphs();
    // operator[] creates the entry on the first load for this character, so later frames find it
    // even when no curve gets built.
    charaai::CLipSyncVolume& volume = m_volumes[&character];
    volume.Clear();
    if (character.GetVoice() == nullptr || path.empty()) return;
    std::vector<uint8_t> image;
    sound::CSoundDecoder decoder;
    if (!filesystem::ReadWholeFile(path, image) ||
        !decoder.Decode(image.data(), image.size(), path, false)) {
        return;
    }
    const std::vector<uint8_t>& pcm = decoder.GetPcm();
    // Two bytes per sample; an odd trailing byte is dropped, e.g. 11 PCM bytes give 5 samples.
    std::vector<int16_t> samples(pcm.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    volume.Build(static_cast<int>(decoder.GetChannels()), decoder.GetSampleRate(), samples);
}

void CSceneVoiceMouth::Update(CCharacterManager& characters)
{
    // Forgetting first keeps the map free of characters that have left before it is searched by
    // address.
    Forget(characters);
    for (size_t i = 0; i < characters.GetCount(); ++i) {
        CCharacter& character = *characters.GetCharacter(static_cast<int>(i));
        const auto found = m_volumes.find(&character);
        const sound::CSoundBuffer* voice = character.GetVoice();
        if (found == m_volumes.end() || found->second.IsEmpty() || voice == nullptr ||
            !character.IsLipSync() || voice->GetSampleRate() <= 0) {
            continue;
        }
        // 64-bit so that position × 1000 cannot overflow; e.g. position 22050 at 44100 Hz gives
        // 500 ms.
        const uint64_t milliseconds = uint64_t{voice->GetPlayPosition()} * 1000 /
                                      static_cast<uint64_t>(voice->GetSampleRate());
        // "あ" opens with the loudness; the other vowels and the second set are handed back to
        // the motion.
        CPolyObject& model = character.GetModel();
        model.SetMorphWeight(kVowelMorphs[0], charaai::CLipSyncVolume::GetMouthOpening(
                                                  found->second.GetLoudness(milliseconds)));
        for (size_t v = 0; v < std::size(kVowelMorphs); ++v) {
            // Index 0 is skipped only for the first set, so the weight just written is not
            // overwritten.
            if (v != 0) model.SetMorphWeight(kVowelMorphs[v], -1.0f);
            model.SetMorphWeight(kSecondVowelMorphs[v], -1.0f);
        }
    }
}

void CSceneVoiceMouth::Forget(const CCharacterManager& characters)
{
    for (auto it = m_volumes.begin(); it != m_volumes.end();) {
        bool isPresent = false;
        for (size_t i = 0; i < characters.GetCount() && !isPresent; ++i) {
            isPresent = characters.GetCharacter(static_cast<int>(i)) == it->first;
        }
        // erase returns the following iterator, so the loop advances correctly whether or not the
        // entry is removed.
        it = isPresent ? std::next(it) : m_volumes.erase(it);
    }
}
