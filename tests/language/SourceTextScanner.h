// Finds the Japanese texts that the program's sources show to the user, so that a test can
// check each of them against the Japanese language file.
//
// A string literal counts as shown when
//  - it stands anywhere inside the argument list of a call to one of the display functions
//    (Translate, ShowNotification, ShowError, ShowErrorBox, ShowPage), also nested in further
//    calls or operators: ShowError(Translate(kLoadFailed) + "\n" + error);
//  - or a constant holding it is named there: an identifier inside such a call is looked up
//    among the declarations "name = literal...;" and "name[] = {literal, ...};" (also "+=") of
//    the same file first and of every other file when the same file has none, and all
//    literals of its initializer count;
//  - or it is marked: a comment that begins with the word "shown" marks every literal on its
//    line, and when the comment stands on a line of its own, every literal up to the next
//    semicolon (for a table whose labels reach the user by another road).
// Literals in comments, traces and other calls are not looked at. A literal whose non-ASCII
// bytes are written raw is UTF-8 source text and is converted to code page 932; bytes written
// as escapes ("\x83\x4C", "\203L") are taken as code page 932 already. A text with line feeds
// is translated line by line, so it is split at line feeds (carriage returns dropped) and each
// piece that holds a non-ASCII byte is one shown text.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {

struct SShownText {
    std::string file;
    int line = 0;
    std::string text;  // code page 932
};

// What one pass over a file finds.
struct SSourceLiteral {
    int line = 0;
    int endLine = 0;
    std::string bytes;  // code page 932, escapes decoded, adjacent literals joined
    bool isInDisplayCall = false;
    bool isMarked = false;
};

struct SSourceFile {
    std::string name;
    std::vector<SSourceLiteral> literals;
    std::map<std::string, std::vector<size_t>> constants;  // name -> indexes into literals
    std::vector<std::string> displayIdentifiers;           // identifiers inside display calls
};

class CSourceTextScanner {
public:
    void AddFile(const std::string& name, const std::string& source);
    std::vector<SShownText> GetShownTexts() const;

private:
    void ResolveIdentifier(const SSourceFile& file, const std::string& name,
                           std::set<std::pair<size_t, size_t>>& shown) const;

    std::vector<SSourceFile> m_files;
};

}  // namespace test
