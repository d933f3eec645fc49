/*
 * Renders lines of code-page-932 text into a 32-bit CSurface through a platform font. Create picks
 * a face by language index and opens its installed family, with the other face's family as
 * fallback. It commits surface, font and sizes only when every step succeeds. SetText and
 * MeasureText both go through SplitLines, which converts each line to UTF-8 and checks that the
 * font can measure it. SetText then has the font draw per-pixel coverage into m_coverage and maps
 * every touched pixel to text and every other pixel to panel.
 */
#include "graph/TextSurface.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kJapaneseIndex = 0;
constexpr int32_t kEnglishIndex = 1;
constexpr int32_t kFrenchIndex = 2;

}  // namespace

const char* CTextSurface::GetFaceNameForLanguage(int32_t languageIndex)
{
    // Indices 1 and 2 share the Latin face, and any other index yields null, which Create reports
    // as an unknown language.
    switch (languageIndex) {
        case kJapaneseIndex:
            return "ＭＳ ゴシック";
        case kEnglishIndex:
        case kFrenchIndex:
            return "Arial";
        default:
            return nullptr;
    }
}

// Both lookups recognise only the two face names GetFaceNameForLanguage returns; any other name
// gives null.
const char* CTextSurface::GetInstalledFamily(const std::string& faceName)
{
    // Metric-compatible free faces shipped with the program's dependencies.
    if (faceName == "ＭＳ ゴシック") return "IPAGothic";
    if (faceName == "Arial") return "Liberation Sans";
    return nullptr;
}

// Each face falls back to the other face's family.
const char* CTextSurface::GetFallbackFamily(const std::string& faceName)
{
    if (faceName == "ＭＳ ゴシック") return "Liberation Sans";
    if (faceName == "Arial") return "IPAGothic";
    return nullptr;
}

bool CTextSurface::Create(int width, int height, int size, int32_t languageIndex)
{
    if (width <= 0 || height <= 0 || width > CSurface::kMaxDimension ||
        height > CSurface::kMaxDimension) {
        m_errorText = "a text image needs a width and height of 1 to " +
                      std::to_string(CSurface::kMaxDimension) + " pixels\n";
        return false;
    }
    const char* faceName = GetFaceNameForLanguage(languageIndex);
    if (faceName == nullptr) {
        m_errorText = "unknown interface language " + std::to_string(languageIndex) + "\n";
        return false;
    }
    // Open into a new font first, so that a failure keeps the old image and font.
    auto font = std::make_unique<platform::CFont>();
    if (!font->Open(GetInstalledFamily(faceName), size)) {
        m_errorText = font->GetErrorText();
        return false;
    }
    // Texts the translation leaves in Japanese (file and model names, untranslated lines) still
    // have to show under a Latin face, and Latin letters the Japanese face lacks the other way
    // round. A fallback that is not installed only costs those characters.
    if (const char* fallback = GetFallbackFamily(faceName)) font->AddFallback(fallback);
    CSurfacePtr surface(new CSurface);
    if (!surface->Create(width, height, 32)) {
        m_errorText = "the text image could not be created\n";
        return false;
    }
    // Only the width × 4 bytes of each row are cleared; the pitch padding stays as the zeroed
    // storage gave it.
    for (int y = 0; y < height; ++y)
        std::memset(surface->GetPixelAddress(0, y), 0, static_cast<size_t>(width) * 4);
    m_surface = std::move(surface);
    m_font = std::move(font);
    m_characterHeight = size;
    m_faceName = faceName;
    // One byte per pixel with rows exactly width long, matching the stride SetText passes to
    // DrawLine.
    m_coverage.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

bool CTextSurface::SplitLines(std::string_view text, std::vector<std::string>* utf8Lines)
{
    // Code page 932 trail bytes are never 0x0A or 0x0D, so the bytes split safely as they are.
    utf8Lines->clear();
    std::string line;
    for (char c : text) {
        // Carriage returns are dropped wherever they stand, so CRLF and LF texts split alike.
        if (c == '\r') continue;
        if (c == '\n') {
            utf8Lines->push_back(text::Cp932ToUtf8(line));
            line.clear();
            continue;
        }
        line.push_back(c);
    }
    // A trailing line feed adds no empty last line: "a\n" gives one line, "a\n\nb" gives three,
    // and "\n" gives one empty line.
    if (!line.empty()) utf8Lines->push_back(text::Cp932ToUtf8(line));
    for (const std::string& utf8 : *utf8Lines) {
        int width = 0;
        // Every line is measured up front, so a text with an undrawable line fails here, before
        // SetText clears anything, and the image keeps its old text.
        if (!m_font->MeasureLine(utf8, &width)) {
            m_errorText = m_font->GetErrorText();
            return false;
        }
    }
    return true;
}

bool CTextSurface::MeasureText(int lineHeight, std::string_view text, int* width, int* height)
{
    // The font object exists from construction, so this tells whether Create has opened it.
    if (!m_font->IsOpen()) {
        m_errorText = "the text image has not been created\n";
        return false;
    }
    std::vector<std::string> lines;
    if (!SplitLines(text, &lines)) return false;
    // Example: three lines at lineHeight 20 with a font line height of 16 measure 2 × 20 + 16 = 56
    // high, while a lone "\n" gives one empty line that is 0 wide and the font line height high.
    int widest = 0;
    for (const std::string& line : lines) {
        int lineWidth = 0;
        // Each line was already measured in SplitLines, so the result is not checked again.
        m_font->MeasureLine(line, &lineWidth);
        widest = std::max(widest, lineWidth);
    }
    *width = widest;
    *height = lines.empty()
                  ? 0
                  : static_cast<int>(lines.size() - 1) * lineHeight + m_font->GetLineHeight();
    return true;
}

bool CTextSurface::SetText(int x, int y, int lineHeight, std::string_view text)
{
    if (m_surface == nullptr) {
        m_errorText = "the text image has not been created\n";
        return false;
    }
    std::vector<std::string> lines;
    if (!SplitLines(text, &lines)) return false;

    const int width = m_surface->GetWidth();
    const int height = m_surface->GetHeight();
    // Coverage is cleared only after the split has succeeded, which keeps the old image on
    // failure.
    std::fill(m_coverage.begin(), m_coverage.end(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Computed in long so that a large line index times lineHeight cannot overflow int.
        const long top = static_cast<long>(y) + static_cast<long>(i) * lineHeight;
        // Lines entirely below or above the image are skipped. With height 100 and a font line
        // height of 16, tops of 100 and −16 are skipped, and a top of −15 draws its lower part.
        if (top >= height || top + m_font->GetLineHeight() <= 0) continue;
        // DrawLine writes into the coverage buffer, given the width, the height and a row stride
        // of width bytes.
        m_font->DrawLine(lines[i], x, static_cast<int>(top), m_coverage.data(), width, height,
                         width);
    }

    // Anything the glyphs touched, even the faintest anti-aliased edge, becomes solid text.
    for (int row = 0; row < height; ++row) {
        uint8_t* pixel = m_surface->GetPixelAddress(0, row);
        const uint8_t* coverage = m_coverage.data() + static_cast<size_t>(row) * width;
        for (int column = 0; column < width; ++column, pixel += 4) {
            // Every pixel of the image is rewritten, so text from the previous call disappears
            // even where no line falls now.
            std::memcpy(pixel, coverage[column] == 0 ? kPanelPixel : kTextPixel, 4);
        }
    }
    return true;
}
