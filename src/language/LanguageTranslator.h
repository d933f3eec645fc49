// Turns the program's Japanese texts into the interface language by a plain table lookup built
// from the three language files below "SystemData\Language".
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CLanguageTranslator {
public:
    CLanguageTranslator() = default;
    virtual ~CLanguageTranslator() = default;

    // (Re)builds every table. True only when all three files were read and paired line by line
    // with the Japanese file; a failing file leaves its table and those after it empty, so the
    // texts of those languages stay Japanese.
    bool Load();

    // The text in the language of the process-wide index, or the text itself when that is
    // Japanese, has no table, or has no entry for it. Keys are compared byte for byte.
    std::string Translate(std::string_view japanese) const;

    // Splits a language file into its lines: a line feed ends a line, a carriage return is
    // dropped wherever it stands, and empty lines are left out. False only when the file
    // cannot be read.
    static bool ReadLanguageFile(std::string_view path, std::vector<std::string>& lines);

    static constexpr const char* kJapaneseFile = "SystemData\\Language\\Japanese.txt";
    static constexpr const char* kEnglishFile = "SystemData\\Language\\English.txt";
    static constexpr const char* kFrenchFile = "SystemData\\Language\\French.txt";

private:
    using CTable = std::unordered_map<std::string, std::string>;

    bool LoadTable(const char* path, const std::vector<std::string>& japaneseLines, CTable& table);

    // One table per language in index order; the Japanese table always stays empty.
    std::vector<CTable> m_tables;
};
