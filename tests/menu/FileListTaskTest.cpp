/*
 * Checks how menu file lists are gathered, filtered and ordered. SortMenuFiles is tried on a fixed
 * list; the other cases use FileListTest, which writes a model folder into a temporary folder and
 * makes it current so the query's relative path resolves inside it. BuildMenuFileList reads
 * through a shared CFolderCache, so a cached call can miss new files until Clear is called or
 * useCache is off. CFileListTask runs the same build on its own thread; the caller polls
 * IsFinished and then takes the result once.
 */
#include "menu/FileListTask.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Paths(const std::vector<SMenuFile>& files)
{
    std::vector<std::string> paths;
    for (const SMenuFile& file : files) paths.push_back(file.path);
    return paths;
}

// A program folder with a model folder of three models (one upper-case, one in a subfolder) and
// files of other kinds beside them.
class FileListTest : public ::testing::Test {
protected:
    // m_scope is built from m_folder's path, which works only because m_folder is declared first
    // and so is constructed first.
    FileListTest() : m_scope(m_folder.GetOsPath())
    {
        // A pmx query should keep three of these five: the upper-case A.PMX, b.pmx and Sub/c.pmx,
        // but not the .txt or .png.
        m_folder.WriteFile("UserFile/Model/b.pmx", "b");
        m_folder.WriteFile("UserFile/Model/A.PMX", "a");
        m_folder.WriteFile("UserFile/Model/Sub/c.pmx", "c");
        m_folder.WriteFile("UserFile/Model/readme.txt", "text");
        m_folder.WriteFile("UserFile/Model/Sub/c.png", "image");
    }
    SMenuFileQuery Models() const
    {
        SMenuFileQuery query;
        query.folder = "UserFile\\Model";
        query.extensions = {"pmx"};
        return query;
    }

    test::CTempFolder m_folder;
    test::CCurrentFolderScope m_scope;
    CFolderCache m_cache;
};

TEST(SortMenuFilesTest, ByNameOrNewestFirst)
{
    // The second field is the file time; two files share time 10 so the tie order shows.
    const std::vector<SMenuFile> files = {
        {"UserFile\\Model\\Z\\alpha.pmx", 30},
        {"UserFile\\Model\\gamma.pmx", 10},
        {"UserFile\\Model\\A\\beta.pmx", 20},
        {"UserFile\\Model\\A\\alpha.pmx", 10},
    };
    struct SCase {
        EMenuFileOrder order;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        // Names first; one name in two folders goes by folder.
        {EMenuFileOrder::ByName,
         {"UserFile\\Model\\A\\alpha.pmx", "UserFile\\Model\\Z\\alpha.pmx",
          "UserFile\\Model\\A\\beta.pmx", "UserFile\\Model\\gamma.pmx"}},
        // Newest first; files of one time keep their order.
        {EMenuFileOrder::NewestFirst,
         {"UserFile\\Model\\Z\\alpha.pmx", "UserFile\\Model\\A\\beta.pmx",
          "UserFile\\Model\\gamma.pmx", "UserFile\\Model\\A\\alpha.pmx"}},
    };
    for (const SCase& c : cases) {
        std::vector<SMenuFile> sorted = files;
        SortMenuFiles(sorted, c.order);
        EXPECT_EQ(Paths(sorted), c.expected);
    }
}

TEST_F(FileListTest, KeepsThePagesExtensionsInAnyCaseBelowTheFolder)
{
    EXPECT_EQ(Paths(BuildMenuFileList(m_cache, Models())),
              (std::vector<std::string>{"UserFile\\Model\\A.PMX", "UserFile\\Model\\b.pmx",
                                        "UserFile\\Model\\Sub\\c.pmx"}));
}

TEST_F(FileListTest, FavoritesOnlyKeepsTheFavorites)
{
    SMenuFileQuery query = Models();
    query.isFavoritesOnly = true;
    // gone.pmx is not on disk, so a favourite only appears when the folder also holds the file.
    query.favorites = {"UserFile\\Model\\Sub\\c.pmx", "UserFile\\Model\\gone.pmx"};
    EXPECT_EQ(Paths(BuildMenuFileList(m_cache, query)),
              (std::vector<std::string>{"UserFile\\Model\\Sub\\c.pmx"}));
    // With isFavoritesOnly set, an empty favourites list gives nothing rather than every file.
    query.favorites.clear();
    EXPECT_TRUE(BuildMenuFileList(m_cache, query).empty());
}

TEST_F(FileListTest, ACachedFolderIsReadAgainOnlyAfterTheCacheIsCleared)
{
    ASSERT_EQ(BuildMenuFileList(m_cache, Models()).size(), 3u);
    // Written after the first call cached the folder, so the cached call below still counts 3.
    m_folder.WriteFile("UserFile/Model/new.pmx", "new");
    EXPECT_EQ(BuildMenuFileList(m_cache, Models()).size(), 3u);
    // A list that is not cached sees the new file at once.
    SMenuFileQuery uncached = Models();
    uncached.useCache = false;
    EXPECT_EQ(BuildMenuFileList(m_cache, uncached).size(), 4u);
    m_cache.Clear();
    EXPECT_EQ(BuildMenuFileList(m_cache, Models()).size(), 4u);
}

TEST_F(FileListTest, TheTaskBuildsTheListOnItsOwnThread)
{
    CFileListTask task;
    EXPECT_FALSE(task.IsFinished());
    ASSERT_TRUE(task.Start(m_cache, Models()));
    // Waits at most about one second, 1000 sleeps of 1 ms.
    for (int i = 0; i < 1000 && !task.IsFinished(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsFinished());
    EXPECT_EQ(Paths(task.TakeResult()), Paths(BuildMenuFileList(m_cache, Models())));
    // Taking the result makes the task unfinished again.
    EXPECT_FALSE(task.IsFinished());
    // One cached folder shows the task and the direct build filled and reused the same entry.
    EXPECT_EQ(m_cache.GetFolderCount(), 1u);
}

TEST_F(FileListTest, AMissingFolderGivesAnEmptyList)
{
    SMenuFileQuery query = Models();
    query.folder = "UserFile\\Nothing";
    EXPECT_TRUE(BuildMenuFileList(m_cache, query).empty());
}

}  // namespace
