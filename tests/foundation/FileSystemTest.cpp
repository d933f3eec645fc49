/*
 * Drives the filesystem helpers and CFile against a real temporary folder from test::CTempFolder.
 * Paths are given in the internal form, separated by backslashes and encoded in code page 932, and
 * built with folder.Internal. The tests compare them with the host paths built from GetOsPath,
 * which use forward slashes and UTF-8 names. The cases cover lookup that ignores case, names whose
 * second byte is a backslash, telling files from folders, nested folder creation, whole-file reads
 * and writes, the size limits of CFile and its replace-on-close writes, and sorted listings.
 */
#include "foundation/FileSystem.h"

#include "foundation/File.h"
#include "foundation/OsPath.h"
#include "foundation/PathString.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace filesystem;

// ソ in code page 932 and in UTF-8.
const std::string kSoCp932 = "\x83\x5C";
const std::string kSoUtf8 = "\xE3\x82\xBD";

// Copies the characters of text into a byte vector so file contents can be compared with
// EXPECT_EQ.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(FileSystemTest, InternalPathFindsFileWhoseCaseDiffers)
{
    test::CTempFolder folder;
    folder.WriteFile("model/a3.bmp", "BM");
    std::vector<uint8_t> bytes;
    // The file was written as model/a3.bmp, and the mixed-case internal path still reads it, so
    // each component is matched without regard to case.
    ASSERT_TRUE(ReadWholeFile(folder.Internal("Model\\A3.BMP"), bytes));
    EXPECT_EQ(bytes, Bytes("BM"));
    // ToOsPath returns the spelling found on disk, not the spelling asked for.
    EXPECT_EQ(ToOsPath(folder.Internal("MODEL\\A3.bmp")), folder.GetOsPath() + "/model/a3.bmp");
    // A component that matches nothing stays as written, so files can be created there.
    EXPECT_EQ(ToOsPath(folder.Internal("Model\\New.txt")), folder.GetOsPath() + "/model/New.txt");
}

TEST(FileSystemTest, ShiftJisNamesWithBackslashSecondByte)
{
    test::CTempFolder folder;
    std::string name = kSoCp932 + "ng.txt";
    // The name is given in code page 932 and must appear on disk in its UTF-8 form, which
    // std::filesystem checks directly.
    ASSERT_TRUE(WriteWholeFile(folder.Internal(name), Bytes("x")));
    EXPECT_TRUE(std::filesystem::exists(folder.GetOsPath() + "/" + kSoUtf8 + "ng.txt"));
    EXPECT_TRUE(FileExists(folder.Internal(name)));
    // The listing converts back, so it returns the CP932 name as written, and the backslash-valued
    // second byte does not split the name for GetFileName or GetExtension.
    EXPECT_EQ(ListFiles(folder.GetInternalPath()), std::vector<std::string>{name});
    EXPECT_EQ(GetFileName(folder.Internal(name)), name);
    EXPECT_EQ(GetExtension(folder.Internal(name)), "txt");
    // FromOsPath reverses the mapping, turning a UTF-8 host path back into the internal CP932
    // path.
    EXPECT_EQ(FromOsPath(folder.GetOsPath() + "/" + kSoUtf8), folder.Internal(kSoCp932));
}

TEST(FileSystemTest, ExistenceTestsTellFilesFromFolders)
{
    test::CTempFolder folder;
    folder.WriteFile("sub/file.txt", "");
    EXPECT_TRUE(FileExists(folder.Internal("sub\\file.txt")));
    // FileExists is false for a folder, FolderExists is false for a file, and folders are also
    // found with a different case or a trailing backslash.
    EXPECT_FALSE(FileExists(folder.Internal("sub")));
    EXPECT_TRUE(FolderExists(folder.Internal("sub")));
    EXPECT_TRUE(FolderExists(folder.Internal("SUB\\")));
    EXPECT_FALSE(FolderExists(folder.Internal("sub\\file.txt")));
    EXPECT_FALSE(FileExists(folder.Internal("none")));
}

TEST(FileSystemTest, CreateFolderCreatesEveryLevel)
{
    test::CTempFolder folder;
    EXPECT_TRUE(CreateFolder(folder.Internal("Setting")));
    // Creating a folder that already exists still counts as success.
    EXPECT_TRUE(CreateFolder(folder.Internal("Setting")));
    // Every missing level, a, b and the CP932-named folder, is made in one call, and the trailing
    // backslash is allowed.
    EXPECT_TRUE(CreateFolder(folder.Internal("a\\b\\" + kSoCp932 + "\\")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.GetOsPath() + "/a/b/" + kSoUtf8));
    folder.WriteFile("blocker", "");
    // A plain file named blocker sits where a folder is needed, so creating a folder beneath it
    // fails.
    EXPECT_FALSE(CreateFolder(folder.Internal("blocker\\x")));
}

TEST(FileSystemTest, WholeFileReadsAndWrites)
{
    test::CTempFolder folder;
    std::vector<uint8_t> bytes{1, 2, 3};
    // bytes starts with three elements, so the unchanged size after the failed read can be seen.
    ASSERT_TRUE(ReadWholeFile(folder.Internal("none"), bytes) == false);
    EXPECT_EQ(bytes.size(), 3u);  // a failed read leaves the vector alone
    folder.WriteFile("empty", "");
    // An empty file reads as success and replaces the old three bytes with an empty vector.
    ASSERT_TRUE(ReadWholeFile(folder.Internal("empty"), bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(WriteWholeFile(folder.Internal("data.bin"), std::vector<uint8_t>{0, 255, 7}));
    ASSERT_TRUE(ReadWholeFile(folder.Internal("data.bin"), bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 255, 7}));
}

TEST(FileTest, ReadRefusesToPassTheRecordedSize)
{
    test::CTempFolder folder;
    folder.WriteFile("four", "abcd");
    CFile file;
    ASSERT_TRUE(file.OpenRead(folder.Internal("four")));
    // GetSize reports the 4 bytes present when the file was opened.
    EXPECT_EQ(file.GetSize(), 4);
    char buffer[5] = {};
    // Asking for 5 of the 4 bytes fails and, as checked next, does not advance the position.
    EXPECT_FALSE(file.Read(buffer, 5));
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_TRUE(file.Read(buffer, 3));
    // After 3 bytes only 1 remains, so a read of 2 fails and a read of 1 succeeds.
    EXPECT_FALSE(file.Read(buffer, 2));
    EXPECT_TRUE(file.Read(buffer, 1));
    // A file opened for reading refuses writes.
    EXPECT_FALSE(file.Write("x", 1));
}

TEST(FileTest, WriteReplacesTargetOnlyWhenClosedAndLeavesNoTemporaryFile)
{
    test::CTempFolder folder;
    folder.WriteFile("Config.con", "old");
    std::string path = folder.Internal("Config.con");
    {
        CFile file;
        // The new contents are kept out of Config.con until Close, so the old file stays readable
        // in the meantime.
        ASSERT_TRUE(file.OpenWrite(path));
        ASSERT_TRUE(file.Write("new contents", 12));
        std::vector<uint8_t> during;
        ASSERT_TRUE(ReadWholeFile(path, during));
        EXPECT_EQ(during, Bytes("old"));  // a crash now would keep the old file whole
        EXPECT_TRUE(file.Close());
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, Bytes("new contents"));
    size_t entries = 0;
    // Counting the folder entries after Close shows that no temporary file was left beside
    // Config.con, because only one entry remains.
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetOsPath())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(FileTest, WriteIntoMissingFolderFails)
{
    test::CTempFolder folder;
    CFile file;
    // OpenWrite does not create missing folders.
    EXPECT_FALSE(file.OpenWrite(folder.Internal("no\\such\\file")));
}

TEST(FileSystemTest, ListingsSkipHiddenEntriesAndRecurseInOrder)
{
    test::CTempFolder folder;
    folder.WriteFile("b.txt", "12");
    folder.WriteFile("a.txt", "1");
    folder.WriteFile(".hidden", "");
    folder.WriteFile("z/inner.txt", "");
    folder.WriteFile("m/deep/x.pmx", "");
    // The entry starting with a dot is left out, and the names come back sorted although b.txt was
    // written before a.txt.
    EXPECT_EQ(ListFiles(folder.GetInternalPath()), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(ListFolders(folder.GetInternalPath()), (std::vector<std::string>{"m", "z"}));
    // The recursive listing gives paths relative to the folder, joined with backslashes, sorted
    // across all levels.
    EXPECT_EQ(ListFilesRecursive(folder.GetInternalPath()),
              (std::vector<std::string>{"a.txt", "b.txt", "m\\deep\\x.pmx", "z\\inner.txt"}));
    std::vector<SFileEntry> entries = ListFilesRecursiveWithInfo(folder.GetInternalPath());
    ASSERT_EQ(entries.size(), 4u);
    // Index 1 is b.txt, which was written with two bytes, and both of its time stamps must be set.
    EXPECT_EQ(entries[1].path, "b.txt");
    EXPECT_EQ(entries[1].size, 2u);
    EXPECT_GT(entries[1].writeTime, 0);
    EXPECT_GT(entries[1].creationTime, 0);
    // A missing folder lists as empty instead of failing.
    EXPECT_TRUE(ListFiles(folder.Internal("missing")).empty());
}

}  // namespace
