// Lines of text drawn with the interface language's system font into a 32-bit image: black opaque
// text on a half-transparent white panel, ready to become a sprite's texture.
#pragma once

#include "graph/Surface.h"
#include "platform/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTextSurface {
public:
    CTextSurface() = default;
    CTextSurface(const CTextSurface&) = delete;
    CTextSurface& operator=(const CTextSurface&) = delete;
    virtual ~CTextSurface() = default;

    // A cleared width × height image and the font of the interface language (language::kJapanese,
    // kEnglish or kFrench) at a character height of size pixels, with the other language's face
    // as a fallback for characters the chosen one lacks (Japanese text under a Latin face). On
    // failure the image and font that were there stay.
    bool Create(int width, int height, int size, int32_t languageIndex);
    // Replaces the whole image with the text (code page 932), split into lines at line feeds
    // (carriage returns dropped), line i drawn with its top-left corner at (x, y + i × lineHeight).
    // A text the font cannot draw leaves the image as it was.
    bool SetText(int x, int y, int lineHeight, std::string_view text);
    // The box SetText would fill: the widest line's width, and from the first line's top to the
    // last line's bottom. An empty text measures 0 × 0.
    bool MeasureText(int lineHeight, std::string_view text, int* width, int* height);

    CSurface* GetSurface() { return m_surface.get(); }
    const CSurface* GetSurface() const { return m_surface.get(); }
    const std::string& GetFaceName() const { return m_faceName; }
    // The installed family that stands for the face name, and its file.
    const std::string& GetFontFamily() const { return m_font->GetFamily(); }
    const std::string& GetFontFile() const { return m_font->GetFilePath(); }
    const std::vector<std::string>& GetFallbackFamilies() const
    {
        return m_font->GetFallbackFamilies();
    }
    int GetCharacterHeight() const { return m_characterHeight; }
    const std::string& GetErrorText() const { return m_errorText; }

    // The face each language draws with, and the installed family that provides it.
    static const char* GetFaceNameForLanguage(int32_t languageIndex);
    static const char* GetInstalledFamily(const std::string& faceName);
    // The installed family that draws what the face's own family has no glyph for.
    static const char* GetFallbackFamily(const std::string& faceName);

    // Pixel values in the image's byte order (blue, green, red, alpha).
    static constexpr uint8_t kPanelPixel[4] = {255, 255, 255, 128};
    static constexpr uint8_t kTextPixel[4] = {0, 0, 0, 255};

private:
    bool SplitLines(std::string_view text, std::vector<std::string>* utf8Lines);

    CSurfacePtr m_surface;
    std::unique_ptr<platform::CFont> m_font = std::make_unique<platform::CFont>();
    int m_characterHeight = 16;
    std::string m_faceName = "ＭＳ ゴシック";
    int m_weight = 400;
    uint8_t m_underline = 0;
    uint8_t m_strikeOut = 0;
    std::vector<uint8_t> m_coverage;  // one byte per pixel, rows of the image's width
    std::string m_errorText;
};
