#include "foundation/PathString.h"

#include <gtest/gtest.h>

namespace {

using namespace filesystem;

// ソ is 0x83 0x5C: its second byte equals a backslash and must not split the name.
const std::string kSo = "\x83\x5C";

struct SPathCase {
    std::string path;
    std::string extension;
    std::string withoutExtension;
    std::string folder;
    std::string fileName;
};

TEST(PathStringTest, SplitsPathsWithoutTakingSecondBytesForSeparators)
{
    const SPathCase cases[] = {
        {"Model\\A3.BMP", "bmp", "Model\\A3", "Model\\", "A3.BMP"},
        {"UserFile\\" + kSo + "ng.Pmx", "pmx", "UserFile\\" + kSo + "ng", "UserFile\\",
         kSo + "ng.Pmx"},
        {kSo + ".txt", "txt", kSo, "", kSo + ".txt"},
        {"a.b\\noext", "b\\noext", "a", "a.b\\", "noext"},
        {"plain", "", "plain", "", "plain"},
        {"dir\\", "", "dir\\", "dir\\", ""},
        // 0x83 0x2E: the second byte equals '.' and is no extension point.
        {"x\x83.y", "", "x\x83.y", "", "x\x83.y"},
    };
    for (const SPathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetExtension(c.path), c.extension);
        EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension);
        EXPECT_EQ(GetFolder(c.path), c.folder);
        EXPECT_EQ(GetFileName(c.path), c.fileName);
    }
}

TEST(PathStringTest, LowersOnlyAsciiAndTrimsOneBackslash)
{
    // 0x82 0x60 is the full-width 'Ａ'; its second byte 0x60 and the pair stay untouched, while
    // 0x83 0x41 would be wrongly lowered to 0x83 0x61 by a byte-wise tolower.
    EXPECT_EQ(ToLowerAscii("AbC\x83\x41Z"), "abc\x83\x41z");
    EXPECT_EQ(RemoveTrailingBackslash("Setting\\"), "Setting");
    EXPECT_EQ(RemoveTrailingBackslash("Setting"), "Setting");
    EXPECT_EQ(RemoveTrailingBackslash(kSo), kSo);
}

}  // namespace
