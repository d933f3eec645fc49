/*
 * Tests the scene file name helpers. It covers building a new name from a language value, the
 * model and field paths and a broken-down time, and stepping to the previous or next entry of a
 * scene list with wrap-around at both ends. It also covers listing the .scn files below a folder,
 * newest first. Paths use backslashes, and a model or field name is the part after the last
 * backslash with its extension removed. The Shift_JIS case shows that the split must not treat the
 * second byte of a double-byte character as a separator.
 */
#include "TempFolder.h"
#include "scenefile/SceneFileName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sets only the fields the name uses; tm_year counts from 1900 and tm_mon from 0, and all other
// fields stay zero.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(SceneFileNameTest, GeneratedNames)
{
    const std::tm time = MakeTime(2026, 3, 7, 9, 5, 2);
    const std::string model = "UserFile\\Model\\Gene\\Gene_light.pmx";
    const std::string field = "UserFile\\Field\\LightPlane\\LightPlane.mqo";
    // A name with ソ (0x83 0x5C): its second byte is no separator.
    const std::string sjisModel = "UserFile\\Model\\\x83\x5C\x83\x89\\\x83\x5C\x83\x89.pmx";
    struct SCase {
        int32_t language;
        std::string model;
        std::string field;
        std::string expected;
    };
    // Language 0 gives the model name, an underscore, the field name, an underscore, then date and
    // time digits joined by an underscore; an empty path leaves its part empty but keeps both
    // underscores, and languages 1 and 2 give the time alone.
    const SCase cases[] = {
        {0, model, field, "Setting\\Gene_light_LightPlane_20260307_090502.scn"},
        {0, "", field, "Setting\\_LightPlane_20260307_090502.scn"},
        {0, model, "", "Setting\\Gene_light__20260307_090502.scn"},
        {0, sjisModel, field, "Setting\\\x83\x5C\x83\x89_LightPlane_20260307_090502.scn"},
        {1, model, field, "Setting\\20260307_090502.scn"},
        {2, sjisModel, field, "Setting\\20260307_090502.scn"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(scenefile::MakeNewSceneName(c.language, c.model, c.field, time), c.expected);
    }
}

TEST(SceneFileNameTest, SameSecondGivesTheSameName)
{
    const std::tm time = MakeTime(2026, 12, 31, 23, 59, 59);
    EXPECT_EQ(scenefile::MakeNewSceneName(0, "a\\m.pmx", "f\\f.pmx", time),
              scenefile::MakeNewSceneName(0, "a\\m.pmx", "f\\f.pmx", time));
    // Without a time argument the current time is used, so only the length and the prefix can be
    // checked.
    std::string now = scenefile::MakeNewSceneName(1, "", "");
    EXPECT_EQ(now.size(), std::string("Setting\\20261231_235959.scn").size());
    EXPECT_EQ(now.rfind("Setting\\", 0), 0u);
}

TEST(SceneFileNameTest, SteppingWrapsAtBothEnds)
{
    // Stepping follows the vector's order, not name order.
    const std::vector<std::string> scenes = {"Setting\\c.scn", "Setting\\b.scn", "Setting\\a.scn"};
    struct SCase {
        std::string current;
        std::string previous;
        std::string next;
    };
    // c is first, so its previous wraps to the last entry, a; a is last, so its next wraps to the
    // first, c.
    const SCase cases[] = {
        {"Setting\\c.scn", "Setting\\a.scn", "Setting\\b.scn"},
        {"Setting\\b.scn", "Setting\\c.scn", "Setting\\a.scn"},
        {"Setting\\a.scn", "Setting\\b.scn", "Setting\\c.scn"},
        // Not in the list (paths compare exactly): previous is the last, next the first.
        {"", "Setting\\a.scn", "Setting\\c.scn"},
        {"setting\\b.scn", "Setting\\a.scn", "Setting\\c.scn"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(scenefile::GetPreviousScene(scenes, c.current), c.previous);
        EXPECT_EQ(scenefile::GetNextScene(scenes, c.current), c.next);
    }
    // With one entry both directions return it; with none, both return an empty string.
    const std::vector<std::string> one = {"Setting\\a.scn"};
    EXPECT_EQ(scenefile::GetNextScene(one, "Setting\\a.scn"), "Setting\\a.scn");
    EXPECT_EQ(scenefile::GetPreviousScene(one, "Setting\\a.scn"), "Setting\\a.scn");
    EXPECT_EQ(scenefile::GetNextScene({}, "Setting\\a.scn"), "");
    EXPECT_EQ(scenefile::GetPreviousScene({}, ""), "");
}

TEST(SceneFileNameTest, ListingKeepsSceneFilesNewestFirstAndSkipsOthers)
{
    test::CTempFolder folder;
    // ListSceneFiles takes a relative folder, resolved from the current folder that this scope
    // sets.
    test::CCurrentFolderScope scope(folder.GetOsPath());
    folder.WriteFile("Setting/old.scn", "SCN");
    // Only a .scn extension counts, in either letter case, so Config.con, notes.scn.txt and a file
    // named scn are all left out.
    folder.WriteFile("Setting/Config.con", "x");
    folder.WriteFile("Setting/notes.scn.txt", "x");
    folder.WriteFile("Setting/scn", "x");
    // Creation times have whole seconds: the second group is made in a later second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Files in sub-folders are listed too.
    folder.WriteFile("Setting/Sub/nested.scn", "SCN");
    folder.WriteFile("Setting/UPPER.SCN", "SCN");

    // Newest first, with backslash paths even though the files were written with forward slashes.
    const std::vector<std::string> expected = {"Setting\\UPPER.SCN", "Setting\\Sub\\nested.scn",
                                               "Setting\\old.scn"};
    EXPECT_EQ(scenefile::ListSceneFiles("Setting"), expected);
    // A trailing backslash on the folder gives the same list.
    EXPECT_EQ(scenefile::ListSceneFiles("Setting\\"), expected);
    // The In helpers list the folder and then step, so old.scn, the last entry, steps forward to
    // the first.
    EXPECT_EQ(scenefile::GetNextSceneIn("Setting", "Setting\\old.scn"), "Setting\\UPPER.SCN");
    EXPECT_EQ(scenefile::GetPreviousSceneIn("Setting", "Setting\\UPPER.SCN"), "Setting\\old.scn");
    // A missing folder lists nothing, and stepping in it gives an empty string.
    EXPECT_TRUE(scenefile::ListSceneFiles("Missing").empty());
    EXPECT_EQ(scenefile::GetNextSceneIn("Missing", ""), "");
}

}  // namespace
