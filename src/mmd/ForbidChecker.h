// The usage-terms check of models and motions: readme text files beside a file, and texts
// inside it, may refuse use in this program or forbid adult use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mmd {

class CForbidChecker {
public:
    // Examines every ".txt" file in the folder of `path` and in all folders below it. With
    // `adult` false runs the use check, with it true the adult-use check. True = allowed.
    static bool CheckFolder(std::string_view path, bool adult);
    // The same checks on one text (code page 932, lines split at line feeds).
    static bool CheckText(std::string_view text, bool adult);

    // The lines of a readme file's bytes: a byte-order mark selects UTF-8 or UTF-16 (either
    // byte order); without one the bytes are code page 932. Result in code page 932.
    static std::vector<std::string> SplitFileLines(const uint8_t* bytes, size_t size);
    // Lines end at LF, CR bytes are dropped, a last line without LF counts when not empty.
    static std::vector<std::string> SplitLines(std::string_view text);
    // Each line is checked joined to the one before it, so a phrase broken over a line end
    // is still found.
    static bool CheckLines(const std::vector<std::string>& lines, bool adult);
    // One joined line; true = allowed.
    static bool IsUseAllowed(std::string_view line);
    static bool IsAdultUseAllowed(std::string_view line);
};

}  // namespace mmd
