/*
 * Exercises CRecentFileNameList: pushing moves a path to the front and keeps one entry per
 * byte-exact path, loading splits a file on CR and drops empty entries, and saving writes
 * CRLF-ended lines, front first. A load followed by a save with no change leaves the file's bytes
 * as they were.
 */
#include "app/RecentFileNameList.h"

#include "foundation/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

std::string ReadText(const std::string& path)
{
    // Returns the file's bytes unconverted, so that CRLF and LF endings can be compared exactly.
    std::vector<uint8_t> bytes;
    filesystem::ReadWholeFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(RecentFileNameListTest, PushFrontKeepsOneEntryPerPath)
{
    CRecentFileNameList list;
    list.PushFront("UserFile\\Model\\a.pmx");
    list.PushFront("UserFile\\Model\\b.pmx");
    // Pushing a path already in the list moves it to the front instead of adding a second copy, so
    // b ends up last.
    list.PushFront("UserFile\\Model\\a.pmx");
    list.PushFront("UserFile\\Model\\A.pmx");  // byte comparison: another path
    EXPECT_EQ(list.GetEntries(),
              (Entries{"UserFile\\Model\\A.pmx", "UserFile\\Model\\a.pmx", "UserFile\\Model\\b.pmx"}));
    list.Remove("UserFile\\Model\\a.pmx");
    EXPECT_FALSE(list.Contains("UserFile\\Model\\a.pmx"));
    EXPECT_TRUE(list.Contains("UserFile\\Model\\b.pmx"));
}

TEST(RecentFileNameListTest, FileRules)
{
    test::CTempFolder folder;
    struct SCase {
        const char* name;
        std::string contents;
        Entries entries;
    } cases[] = {
        {"CRLF lines", "a\r\n\x83\x5C.pmx\r\n", {"a", "\x83\x5C.pmx"}},
        {"empty entries skipped", "\r\n\r\na\r\n", {"a"}},
        {"LF only: no CR ends an entry", "a\nb\n", {}},
        {"bytes after the last CR dropped", "a\rb\nc", {"a"}},
        {"LF inside an entry ignored", "a\nb\r", {"ab"}},
    };
    // Each case writes list.txt afresh and loads it into a new list. Load reports success even
    // when the file yields no entries.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder.WriteFile("list.txt", c.contents);
        CRecentFileNameList list;
        EXPECT_TRUE(list.Load(folder.Internal("list.txt")));
        EXPECT_EQ(list.GetEntries(), c.entries);
    }
    CRecentFileNameList missing;
    // Only a missing file makes Load fail, and the list then stays empty.
    EXPECT_FALSE(missing.Load(folder.Internal("none.txt")));
    EXPECT_TRUE(missing.GetEntries().empty());
}

TEST(RecentFileNameListTest, SaveWritesChangesIncludingAnEmptiedList)
{
    test::CTempFolder folder;
    std::string path = folder.Internal("Favorite.txt");
    folder.WriteFile("Favorite.txt", "only\r\n");

    CRecentFileNameList list;
    ASSERT_TRUE(list.Load(path));
    list.PushFront("new");
    ASSERT_TRUE(list.Save(path));
    EXPECT_EQ(ReadText(path), "new\r\nonly\r\n");

    // The user removes every favourite: the next start must not bring them back.
    list.Remove("new");
    list.Remove("only");
    ASSERT_TRUE(list.Save(path));
    CRecentFileNameList reloaded;
    ASSERT_TRUE(reloaded.Load(path));
    EXPECT_TRUE(reloaded.GetEntries().empty());
}

TEST(RecentFileNameListTest, UnchangedListLeavesFileAlone)
{
    test::CTempFolder folder;
    std::string path = folder.Internal("Recent.txt");
    // Written by another program with LF only: it reads as empty, and is kept as it is.
    folder.WriteFile("Recent.txt", "a\nb\n");
    CRecentFileNameList list;
    ASSERT_TRUE(list.Load(path));
    ASSERT_TRUE(list.Save(path));
    // Nothing was pushed or removed since Load, so Save leaves the LF-only bytes untouched instead
    // of writing out the empty list.
    EXPECT_EQ(ReadText(path), "a\nb\n");
}

}  // namespace
