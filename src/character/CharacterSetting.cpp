/*
 * Finds and reads a model's setting file. The path swaps the model's extension for a player or
 * setting suffix, and the text is parsed by CSettingText, whose entries become the keys.
 */
#include "character/CharacterSetting.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"

std::string CCharacterSetting::GetPath(std::string_view modelPath, bool isPlayer)
{
    return filesystem::RemoveExtension(modelPath) + (isPlayer ? ".player.txt" : ".setting.txt");
}

CCharacterSetting::EResult CCharacterSetting::Load(std::string_view modelPath, bool isPlayer)
{
    // Emptied first, so every result other than Loaded leaves no keys.
    m_keys.clear();
    const std::string path = GetPath(modelPath, isPlayer);
    if (!filesystem::FileExists(path)) return EResult::NotFound;
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return EResult::Failed;
    return Parse(bytes.data(), bytes.data() + bytes.size());
}

CCharacterSetting::EResult CCharacterSetting::Parse(const uint8_t* begin, const uint8_t* end)
{
    m_keys.clear();
    CSettingText text;
    if (!text.Parse(begin, end)) return EResult::Failed;
    // Keys are only taken after the whole text parses.
    m_keys = text.GetEntries();
    return EResult::Loaded;
}
