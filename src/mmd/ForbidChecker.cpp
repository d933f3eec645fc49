/*
 * Decides whether usage-terms text allows a model or motion to be used here, and whether it
 * forbids adult use. SplitFileLines decodes a readme's bytes to code page 932 and splits them into
 * lines. CheckLines then tests each line joined to the one before it, and IsUseAllowed or
 * IsAdultUseAllowed refuses as soon as one fixed phrase rule matches. CheckFolder does this for
 * each file whose extension is "txt" under a folder and stops at the first refusal; CheckText does
 * it for one text already in code page 932.
 */
#include "mmd/ForbidChecker.h"

#include "foundation/FileSystem.h"
#include "foundation/PathString.h"
#include "foundation/TextConvert.h"

namespace mmd {
namespace {

// The phrases are code page 932 byte strings.
constexpr std::string_view kNoOrrimo = "NoOrrimo";
constexpr std::string_view kMMD = "MMD";
constexpr std::string_view kMMDFullWidth = "\x82\x6C\x82\x6C\x82\x63";  // ＭＭＤ
constexpr std::string_view kMikuMikuDance = "MikuMikuDance";
constexpr std::string_view kOnlyUsable =
    "\x82\xCC\x82\xDD\x8E\x67\x97\x70\x89\xC2\x94\x5C";  // のみ使用可能
// 以外での使用は許可しておりません
constexpr std::string_view kOtherUseNotPermitted =
    "\x88\xC8\x8A\x4F\x82\xC5\x82\xCC\x8E\x67\x97\x70\x82\xCD\x8B\x96\x89\xC2\x82\xB5\x82\xC4"
    "\x82\xA8\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
constexpr std::string_view kLimited = "\x8C\xC0\x92\xE8";  // 限定
// 動画および静止画用
constexpr std::string_view kForVideoAndStills =
    "\x93\xAE\x89\xE6\x82\xA8\x82\xE6\x82\xD1\x90\xC3\x8E\x7E\x89\xE6\x97\x70";
constexpr std::string_view kOther = "\x88\xC8\x8A\x4F";      // 以外
constexpr std::string_view kForbidden = "\x8B\xD6\x8E\x7E";  // 禁止
constexpr std::string_view kDataConversion =
    "\x83\x66\x81\x5B\x83\x5E\x95\xCF\x8A\xB7";  // データ変換
// 以外での使用は禁止
constexpr std::string_view kOtherUseForbidden =
    "\x88\xC8\x8A\x4F\x82\xC5\x82\xCC\x8E\x67\x97\x70\x82\xCD\x8B\xD6\x8E\x7E";
// 使用は許可しておりません
constexpr std::string_view kUseNotPermitted =
    "\x8E\x67\x97\x70\x82\xCD\x8B\x96\x89\xC2\x82\xB5\x82\xC4\x82\xA8\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1";
// のみ使用を許可します
constexpr std::string_view kOnlyUsePermitted =
    "\x82\xCC\x82\xDD\x8E\x67\x97\x70\x82\xF0\x8B\x96\x89\xC2\x82\xB5\x82\xDC\x82\xB7";
// 制作物でのみ許可されます
constexpr std::string_view kOnlyInWorks =
    "\x90\xA7\x8D\xEC\x95\xA8\x82\xC5\x82\xCC\x82\xDD\x8B\x96\x89\xC2\x82\xB3\x82\xEA\x82\xDC"
    "\x82\xB7";

constexpr std::string_view kR18 = "R-18";
constexpr std::string_view kR18FullWidthHyphen = "\x82\x71\x81\x7C\x82\x50\x82\x57";  // Ｒ－１８
constexpr std::string_view kR18ProlongedMark = "\x82\x71\x81\x5B\x82\x50\x82\x57";  // Ｒー１８
constexpr std::string_view kWillNotUse =
    "\x8E\x67\x97\x70\x82\xCD\x82\xB5\x82\xC8\x82\xA2";   // 使用はしない
constexpr std::string_view kErotic = "\x83\x47\x83\x8D";  // エロ
// 公序良俗に反する利用
constexpr std::string_view kAgainstPublicOrder =
    "\x8C\xF6\x8F\x98\x97\xC7\x91\xAD\x82\xC9\x94\xBD\x82\xB7\x82\xE9\x97\x98\x97\x70";

// A plain substring search over bytes; case and character width are not folded, which is why ASCII
// and full-width forms are listed as separate phrases.
bool Has(std::string_view line, std::string_view phrase)
{
    return line.find(phrase) != std::string_view::npos;
}

// The two phrases may appear in either order and anywhere in the line.
bool HasBoth(std::string_view line, std::string_view first, std::string_view second)
{
    return Has(line, first) && Has(line, second);
}

bool HasAnyR18(std::string_view line)
{
    return Has(line, kR18) || Has(line, kR18FullWidthHyphen) || Has(line, kR18ProlongedMark);
}

// "MMD", "以外" and "禁止" with the first "禁止" at or after the first "MMD"; a line that
// speaks of data conversion only restricts the converted data, not this program.
bool ForbidsOtherThanMMD(std::string_view line)
{
    // Only first occurrences are compared: if kForbidden appears once before kMMD and once after
    // it, forbidden < mmd and this rule does not match.
    size_t mmd = line.find(kMMD);
    size_t forbidden = line.find(kForbidden);
    if (mmd == std::string_view::npos || forbidden == std::string_view::npos) return false;
    // kOther may stand anywhere in the line, even before kMMD.
    if (!Has(line, kOther) || forbidden < mmd) return false;
    return !Has(line, kDataConversion);
}

std::string SwapUtf16Bytes(const uint8_t* bytes, size_t size)
{
    // With an odd size the last byte would stay zero; Utf16ToCp932 only passes even lengths.
    std::string swapped(size, '\0');
    for (size_t i = 0; i + 1 < size; i += 2) {
        swapped[i] = static_cast<char>(bytes[i + 1]);
        swapped[i + 1] = static_cast<char>(bytes[i]);
    }
    return swapped;
}

// The UTF-16 text after a byte-order mark, up to its first zero character.
std::string Utf16ToCp932(const uint8_t* bytes, size_t size, bool bigEndian)
{
    // Counts whole 16-bit units until a 0x0000 unit or until fewer than two bytes remain, so a
    // trailing odd byte is dropped and text after an embedded zero character is ignored.
    size_t length = 0;
    while (length + 1 < size && (bytes[length] != 0 || bytes[length + 1] != 0)) length += 2;
    if (!bigEndian) return text::Utf16LeToCp932(bytes, length);
    // Only a little-endian converter is used, so big-endian text is byte-swapped into a temporary
    // copy first.
    std::string little = SwapUtf16Bytes(bytes, length);
    return text::Utf16LeToCp932(reinterpret_cast<const uint8_t*>(little.data()), little.size());
}

}  // namespace

// Rules are tried in a fixed order and the first match refuses; a line with none of the
// combinations, including an empty line, is allowed.
bool CForbidChecker::IsUseAllowed(std::string_view line)
{
    if (Has(line, kNoOrrimo)) return false;
    if (HasBoth(line, kMMD, kOnlyUsable)) return false;
    if (HasBoth(line, kMMD, kOtherUseNotPermitted)) return false;
    if (HasBoth(line, kMMDFullWidth, kLimited)) return false;
    if (HasBoth(line, kMMD, kForVideoAndStills)) return false;
    if (ForbidsOtherThanMMD(line)) return false;
    if (HasBoth(line, kMikuMikuDance, kOtherUseForbidden)) return false;
    if (HasBoth(line, kMMD, kUseNotPermitted)) return false;
    if (HasBoth(line, kMikuMikuDance, kOnlyUsePermitted)) return false;
    if (HasBoth(line, kMMD, kOnlyInWorks)) return false;
    return true;
}

// The first two rules accept any of the three R-18 spellings, while the last pairs only the ASCII
// kR18 with kAgainstPublicOrder.
bool CForbidChecker::IsAdultUseAllowed(std::string_view line)
{
    if (HasAnyR18(line) && Has(line, kWillNotUse)) return false;
    if (HasAnyR18(line) && Has(line, kForbidden)) return false;
    if (HasBoth(line, kErotic, kForbidden)) return false;
    if (HasBoth(line, kR18, kAgainstPublicOrder)) return false;
    return true;
}

std::vector<std::string> CForbidChecker::SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char byte : text) {
        if (byte == '\n') {
            // Empty lines between line feeds are kept as empty entries.
            lines.push_back(std::move(line));
            line.clear();
        } else if (byte != '\r') {
            line.push_back(byte);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> CForbidChecker::SplitFileLines(const uint8_t* bytes, size_t size)
{
    // Marks are tested as UTF-8, then UTF-16 little-endian, then big-endian, and the mark bytes
    // are removed before conversion.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        std::string_view utf8(reinterpret_cast<const char*>(bytes + 3), size - 3);
        return SplitLines(text::Utf8ToCp932(utf8));
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return SplitLines(Utf16ToCp932(bytes + 2, size - 2, false));
    }
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return SplitLines(Utf16ToCp932(bytes + 2, size - 2, true));
    }
    // Without a mark the bytes are split unchanged.
    return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

bool CForbidChecker::CheckLines(const std::vector<std::string>& lines, bool adult)
{
    // Example: lines "ab" and "cd" are checked as "ab" and then "abcd". `previous` views the prior
    // element of `lines`, which is not modified during the loop.
    std::string joined;
    std::string_view previous;
    for (const std::string& line : lines) {
        joined.assign(previous);
        joined.append(line);
        if (!(adult ? IsAdultUseAllowed(joined) : IsUseAllowed(joined))) return false;
        previous = line;
    }
    return true;
}

bool CForbidChecker::CheckText(std::string_view text, bool adult)
{
    return CheckLines(SplitLines(text), adult);
}

bool CForbidChecker::CheckFolder(std::string_view path, bool adult)
{
    // The search root is the folder of the given file, so readmes beside it and in any subfolder
    // count; each listed name is appended to `folder` to form the path read.
    std::string folder = filesystem::GetFolder(path);
    for (const std::string& name : filesystem::ListFilesRecursive(folder)) {
        if (filesystem::GetExtension(name) != "txt") continue;
        std::vector<uint8_t> bytes;
        // A file that cannot be read is skipped rather than treated as a refusal.
        if (!filesystem::ReadWholeFile(folder + name, bytes)) continue;
        if (!CheckLines(SplitFileLines(bytes.data(), bytes.size()), adult)) return false;
    }
    return true;
}

}  // namespace mmd
