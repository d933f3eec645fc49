// A system font found by family name through fontconfig and rasterised by FreeType into an 8-bit
// coverage buffer: the program's only text renderer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CFont {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont();

    // Looks the family up with fontconfig and opens it at a character height of pixelHeight
    // pixels (the em square). A family that is not installed is a failure, not a substitute.
    // On failure the font that was open stays open.
    bool Open(const std::string& family, int pixelHeight);
    // Adds a family, opened at the same height, that draws the characters the open family (and
    // the fallbacks added before it) have no glyph for. Lines keep the open family's metrics and
    // baseline. On failure the font stays as it was.
    bool AddFallback(const std::string& family);
    void Close();
    bool IsOpen() const { return m_face != nullptr; }

    const std::string& GetFamily() const { return m_family; }
    const std::vector<std::string>& GetFallbackFamilies() const { return m_fallbackFamilies; }
    const std::string& GetFilePath() const { return m_filePath; }
    int GetPixelHeight() const { return m_pixelHeight; }
    // Pixels from the top of a line to its baseline, and the font's own line spacing.
    int GetAscent() const { return m_ascent; }
    int GetLineHeight() const { return m_lineHeight; }

    // Advance width in pixels of one line of UTF-8 text. Fails on bytes that are not UTF-8 and on
    // a character neither the font nor a fallback has a glyph for.
    bool MeasureLine(std::string_view utf8, int* width);
    // Draws one line with its top-left corner at (x, y) into a coverage buffer of width × height
    // bytes, rows pitch bytes apart, keeping the larger coverage where glyphs overlap; clipped to
    // the buffer. The whole line is checked first, so a failure draws nothing.
    bool DrawLine(std::string_view utf8, int x, int y, uint8_t* coverage, int width, int height,
                  int pitch);

    const std::string& GetErrorText() const { return m_errorText; }

private:
    // A character's face (the open one or a fallback) and its glyph index there.
    struct SGlyph {
        void* face;
        uint32_t index;
    };

    bool DecodeLine(std::string_view utf8, std::u32string* codePoints);
    bool FindGlyphs(const std::u32string& codePoints, std::vector<SGlyph>* glyphs);

    void* m_library = nullptr;           // FT_Library
    void* m_face = nullptr;              // FT_Face
    std::vector<void*> m_fallbackFaces;  // FT_Face each, in the order they were added
    std::vector<std::string> m_fallbackFamilies;
    std::string m_family;
    std::string m_filePath;
    int m_pixelHeight = 0;
    int m_ascent = 0;
    int m_lineHeight = 0;
    std::string m_errorText;
};

}  // namespace platform
