/*
 * Finds a system font by family through fontconfig, opens it with FreeType and turns UTF-8 lines
 * into pixel widths and 8-bit coverage. Open creates a FreeType library, opens the main face and
 * derives ascent and line height from it; AddFallback opens further faces in that same library at
 * the same pixel height. MeasureLine and DrawLine share one path: DecodeLine turns the bytes into
 * code points, and FindGlyphs gives each code point the first face that has a glyph for it. The
 * glyphs are then loaded one by one and the pen advances in 26.6 fixed-point units. Every failure
 * leaves its reason in m_errorText.
 */
#include "platform/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

FT_Library AsLibrary(void* library)
{
    return static_cast<FT_Library>(library);
}
FT_Face AsFace(void* face)
{
    return static_cast<FT_Face>(face);
}

// The program's own fontconfig configuration, loaded once and destroyed at exit (the library's
// implicit default configuration is never freed).
FcConfig* GetFontConfig()
{
    struct SConfig {
        // FcInitLoadConfigAndFonts can return null; callers check for that instead of assuming a
        // configuration.
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~SConfig()
        {
            if (config != nullptr) FcConfigDestroy(config);
        }
    };
    // A function-local static is built on first call and destroyed at process exit, so the
    // configuration is loaded only once.
    static SConfig holder;
    return holder.config;
}

// The file and face index fontconfig gives for the family, only when the match really is that
// family: fontconfig always answers with some font, and a silent substitute would draw other
// shapes than asked for.
bool FindFontFile(const std::string& family, std::string* path, int* index, std::string* error)
{
    FcConfig* config = GetFontConfig();
    if (config == nullptr) {
        *error = "fontconfig could not be initialised\n";
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        *error = "out of memory looking up a font\n";
        return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The pattern needs the configuration's and fontconfig's default substitutions before
    // FcFontMatch; without them the match may ignore the system's rules.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        *error = "no font matches the family " + family + "\n";
        return false;
    }
    bool sameFamily = false;
    FcChar8* matchedFamily = nullptr;
    // A font can list several family names, so every listed name is compared, ignoring case,
    // before the match is rejected as a substitute.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family.c_str())) ==
            0) {
            sameFamily = true;
            break;
        }
    }
    FcChar8* file = nullptr;
    int faceIndex = 0;
    // The file string belongs to the match pattern, so the path is copied out before the pattern
    // is destroyed.
    const bool hasFile = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    // A match without an index is taken as the first face of its file.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    if (sameFamily && hasFile) {
        *path = reinterpret_cast<const char*>(file);
        *index = faceIndex;
    }
    FcPatternDestroy(match);
    if (!sameFamily || !hasFile) {
        *error = "the font family " + family + " is not installed\n";
        return false;
    }
    return true;
}

// Opens the family's file as a face of the library at the pixel height.
bool OpenFace(FT_Library library, const std::string& family, int pixelHeight, FT_Face* opened,
              std::string* path, std::string* error)
{
    int faceIndex = 0;
    if (!FindFontFile(family, path, &faceIndex, error)) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path->c_str(), faceIndex, &face) != 0) {
        *error = "the font file " + *path + " could not be opened\n";
        return false;
    }
    // A width of 0 makes FreeType use the height for the width as well.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
        // The face was opened but cannot be used, so it is released here; if FT_New_Face fails,
        // there is no face to release.
        FT_Done_Face(face);
        *error = "the font " + family + " cannot be sized to " + std::to_string(pixelHeight) +
                 " pixels\n";
        return false;
    }
    *opened = face;
    return true;
}

// Pixels from a 26.6 fixed-point value, rounded up so that nothing drawn is cut off.
int CeilPixels(FT_Pos value)
{
    // Adding 63 before the shift rounds up: 1000 units (15.6 px) gives (1000 + 63) >> 6 = 16.
    // Negative values round toward zero, so callers negate the descender first.
    return static_cast<int>((value + 63) >> 6);
}

}  // namespace

CFont::~CFont()
{
    Close();
}

void CFont::Close()
{
    // The faces are released before the library that owns them.
    for (void* face : m_fallbackFaces) FT_Done_Face(AsFace(face));
    m_fallbackFaces.clear();
    m_fallbackFamilies.clear();
    if (m_face != nullptr) FT_Done_Face(AsFace(m_face));
    if (m_library != nullptr) FT_Done_FreeType(AsLibrary(m_library));
    m_face = nullptr;
    m_library = nullptr;
    m_family.clear();
    m_filePath.clear();
    m_pixelHeight = 0;
    m_ascent = 0;
    m_lineHeight = 0;
}

bool CFont::Open(const std::string& family, int pixelHeight)
{
    // The check runs before anything is touched, so the font that is already open stays open.
    if (family.empty() || pixelHeight <= 0 || pixelHeight > 4096) {
        m_errorText = "a font needs a family name and a character height of 1 to 4096 pixels\n";
        return false;
    }
    // Each Open creates its own library, so a failed attempt can be thrown away without affecting
    // the font that is still open.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        m_errorText = "FreeType could not be initialised\n";
        return false;
    }
    std::string path;
    FT_Face face = nullptr;
    if (!OpenFace(library, family, pixelHeight, &face, &path, &m_errorText)) {
        FT_Done_FreeType(library);
        return false;
    }
    // The old font is closed only after the new face has opened, which is what keeps it open on
    // failure.
    Close();
    m_library = library;
    m_face = face;
    m_family = family;
    m_filePath = path;
    m_pixelHeight = pixelHeight;
    // These FreeType metrics are 26.6 values for the size set in OpenFace. Example: height 18 px,
    // ascent 15 and descender -5 give a line height of max(18, 15 + 5) = 20.
    m_ascent = CeilPixels(face->size->metrics.ascender);
    // Descenders reach below the baseline; the line holds both, whatever spacing the font asks.
    m_lineHeight = std::max(CeilPixels(face->size->metrics.height),
                            m_ascent + CeilPixels(-face->size->metrics.descender));
    return true;
}

bool CFont::AddFallback(const std::string& family)
{
    if (!IsOpen()) {
        m_errorText = "a fallback needs an open font\n";
        return false;
    }
    std::string path;
    FT_Face face = nullptr;
    // The fallback shares the main face's library and pixel height. On failure nothing is pushed,
    // so the lists of faces and families stay the same length.
    if (!OpenFace(AsLibrary(m_library), family, m_pixelHeight, &face, &path, &m_errorText)) {
        return false;
    }
    m_fallbackFaces.push_back(face);
    m_fallbackFamilies.push_back(family);
    return true;
}

bool CFont::DecodeLine(std::string_view utf8, std::u32string* codePoints)
{
    codePoints->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int length = 0;
        char32_t value = 0;
        // The lead byte gives the sequence length: 0xxxxxxx is 1 byte, 110xxxxx 2, 1110xxxx 3 and
        // 11110xxx 4. A continuation byte or 0xF8 and above leaves the length at 0, which is
        // invalid.
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        // A sequence that runs past the end is rejected before any continuation byte is read.
        bool valid = length != 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // The smallest value each length may encode rejects overlong forms: C0 80 decodes to 0,
        // which is below 0x80. Surrogates and values above 0x10FFFF are rejected too.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (value < kSmallest[length] || value > 0x10FFFF ||
                      (value >= 0xD800 && value <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            // The reported offset is that of the lead byte that starts the bad sequence. Empty
            // input decodes to no code points and succeeds.
            m_errorText = "the text is not valid UTF-8 at byte " + std::to_string(i) + "\n";
            return false;
        }
        codePoints->push_back(value);
        i += length;
    }
    return true;
}

bool CFont::FindGlyphs(const std::u32string& codePoints, std::vector<SGlyph>* glyphs)
{
    glyphs->clear();
    for (char32_t codePoint : codePoints) {
        // FreeType returns glyph index 0 for a character the face does not map, so 0 means
        // missing.
        SGlyph glyph{m_face, FT_Get_Char_Index(AsFace(m_face), codePoint)};
        // Fallbacks are tried in the order they were added; the first face that maps the character
        // wins.
        for (size_t i = 0; glyph.index == 0 && i < m_fallbackFaces.size(); ++i) {
            glyph = {m_fallbackFaces[i], FT_Get_Char_Index(AsFace(m_fallbackFaces[i]), codePoint)};
        }
        if (glyph.index == 0) {
            char name[16];
            // %04X pads to four digits, so U+E9 appears as U+00E9 and U+1F600 stays as it is.
            std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(codePoint));
            m_errorText = "the font " + m_family;
            for (const std::string& fallback : m_fallbackFamilies) m_errorText += ", " + fallback;
            m_errorText += std::string(" has no glyph for ") + name + "\n";
            return false;
        }
        glyphs->push_back(glyph);
    }
    return true;
}

bool CFont::MeasureLine(std::string_view utf8, int* width)
{
    if (!IsOpen()) {
        m_errorText = "the font is not open\n";
        return false;
    }
    std::u32string codePoints;
    std::vector<SGlyph> glyphs;
    if (!DecodeLine(utf8, &codePoints) || !FindGlyphs(codePoints, &glyphs)) return false;
    // Advances are summed in 26.6 units and rounded up only once at the end, so fractional
    // advances do not add up per-glyph rounding.
    FT_Pos advance = 0;
    for (const SGlyph& glyph : glyphs) {
        FT_Face face = AsFace(glyph.face);
        if (FT_Load_Glyph(face, glyph.index, FT_LOAD_DEFAULT) != 0) {
            m_errorText = "the font " + m_family + " could not load a glyph\n";
            return false;
        }
        // FT_LOAD_DEFAULT gives hinted advances, the same ones DrawLine uses with FT_LOAD_RENDER.
        // An empty line measures 0.
        advance += face->glyph->advance.x;
    }
    *width = CeilPixels(advance);
    return true;
}

bool CFont::DrawLine(std::string_view utf8, int x, int y, uint8_t* coverage, int width, int height,
                     int pitch)
{
    if (!IsOpen()) {
        m_errorText = "the font is not open\n";
        return false;
    }
    // Rows must be at least width bytes apart. A width or height of 0 passes the check and then
    // draws nothing.
    if (coverage == nullptr || width < 0 || height < 0 || pitch < width) {
        m_errorText = "the coverage buffer is not valid\n";
        return false;
    }
    std::u32string codePoints;
    std::vector<SGlyph> glyphs;
    // Decoding and glyph lookup cover the whole line before any pixel is written.
    if (!DecodeLine(utf8, &codePoints) || !FindGlyphs(codePoints, &glyphs)) return false;
    // The line's top is at y, so the baseline lies ascent pixels below it; each glyph bitmap's top
    // sits bitmap_top pixels above that baseline.
    const long baseline = static_cast<long>(y) + m_ascent;
    // The pen is kept in 26.6 units so advances keep their fractions; only the bitmap's left edge
    // is truncated to whole pixels.
    FT_Pos penX = static_cast<FT_Pos>(x) * 64;
    for (const SGlyph& entry : glyphs) {
        FT_Face face = AsFace(entry.face);
        if (FT_Load_Glyph(face, entry.index, FT_LOAD_RENDER) != 0) {
            m_errorText = "the font " + m_family + " could not render a glyph\n";
            return false;
        }
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const long left = (penX >> 6) + glyph->bitmap_left;
        const long top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const long targetY = top + static_cast<long>(row);
            // Rows and columns outside the buffer are skipped one by one, so glyphs partly off the
            // edge still draw their visible part.
            if (targetY < 0 || targetY >= height) continue;
            const uint8_t* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            uint8_t* target = coverage + targetY * pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const long targetX = left + static_cast<long>(column);
                if (targetX < 0 || targetX >= width) continue;
                // Gray bitmaps hold one byte per pixel; mono ones (embedded bitmaps) one bit.
                uint8_t value = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // In mono bitmaps bit 7 of each byte is the leftmost pixel; a set bit becomes
                    // full coverage, 255.
                    value = ((source[column >> 3] >> (7 - (column & 7))) & 1) != 0 ? 255 : 0;
                } else {
                    value = source[column];
                }
                // Keeping the larger value means overlapping glyphs never lighten pixels that are
                // already drawn.
                target[targetX] = std::max(target[targetX], value);
            }
        }
        penX += glyph->advance.x;
    }
    return true;
}

}  // namespace platform
