/*
 * Checks that the drop-file list converts each added UTF-8 path to an internal one, with
 * backslashes and code page 932 text. A path that is not valid UTF-8, or has a character missing
 * from that code page, still counts as an entry, but querying it fails.
 */
#include "platform/DropFiles.h"

#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {

TEST(DropFilesTest, PathsBecomeInternalAndUnrepresentableOnesAreSkipped)
{
    platform::CDropFiles files;
    files.Add("/home/user/UserFile/Model/a.pmx");
    files.Add("/home/user/モデル/初音.pmx");
    files.Add("/home/user/\xff\xfe.pmx");          // not UTF-8
    files.Add("/home/user/\xF0\x9F\x98\x80.pmx");  // an emoji, absent from code page 932
    ASSERT_EQ(files.GetCount(), 4u);
    std::string path;
    ASSERT_TRUE(files.QueryFile(0, path));
    EXPECT_EQ(path, "\\home\\user\\UserFile\\Model\\a.pmx");
    ASSERT_TRUE(files.QueryFile(1, path));
    EXPECT_EQ(path, text::Utf8ToCp932("\\home\\user\\モデル\\初音.pmx"));
    EXPECT_FALSE(files.QueryFile(2, path));
    EXPECT_FALSE(files.QueryFile(3, path));
    // Index 4 is past the four entries, so its query fails just like the two unconvertible paths.
    EXPECT_FALSE(files.QueryFile(4, path));
}

}  // namespace
