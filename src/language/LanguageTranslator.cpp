/*
 * Reads the Japanese file and each translation file into lines. It pairs them by position into one
 * hash table per language, which Translate consults for the current language index.
 */
#include "language/LanguageTranslator.h"

#include "language/LanguageIndex.h"

#include "foundation/FileSystem.h"

#include <cstdint>

bool CLanguageTranslator::ReadLanguageFile(std::string_view path, std::vector<std::string>& lines)
{
    lines.clear();
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(path, bytes)) return false;
    std::string line;
    for (uint8_t byte : bytes) {
        if (byte == '\r') continue;
        if (byte == '\n') {
            // Empty lines are dropped here, so pairing is by the n-th non-empty line of each file.
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        line.push_back(static_cast<char>(byte));
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return true;
}

bool CLanguageTranslator::Load()
{
    // Cleared first: if the Japanese file cannot be read there are no tables, so every index falls
    // back to the Japanese text.
    m_tables.clear();
    std::vector<std::string> japaneseLines;
    if (!ReadLanguageFile(kJapaneseFile, japaneseLines)) return false;
    m_tables.resize(language::kLanguageCount);
    // Slots 1 and 2 are the English and French indices; slot 0 is never filled.
    if (!LoadTable(kEnglishFile, japaneseLines, m_tables[1])) return false;
    return LoadTable(kFrenchFile, japaneseLines, m_tables[2]);
}

bool CLanguageTranslator::LoadTable(const char* path, const std::vector<std::string>& japaneseLines,
                                    CTable& table)
{
    std::vector<std::string> lines;
    if (!ReadLanguageFile(path, lines)) return false;
    // Only the line counts are compared, so the files must list their texts in the same order.
    if (lines.size() != japaneseLines.size()) return false;
    // A Japanese line that occurs twice takes its later translation.
    for (size_t i = 0; i < lines.size(); ++i) table[japaneseLines[i]] = std::move(lines[i]);
    return true;
}

std::string CLanguageTranslator::Translate(std::string_view japanese) const
{
    int32_t index = language::GetLanguageIndex();
    if (index == language::kJapanese || index < 0 ||
        static_cast<size_t>(index) >= m_tables.size()) {
        return std::string(japanese);
    }
    const CTable& table = m_tables[static_cast<size_t>(index)];
    auto found = table.find(std::string(japanese));
    return found != table.end() ? found->second : std::string(japanese);
}
