// The per-model setting file and the player body's keys.
#include "character/CharacterSetting.h"
#include "character/PlayerBodySetting.h"
#include "model/PolySkeleton.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace {

constexpr const char* kLeftWrist = "\x8D\xB6\x8E\xE8\x8E\xF1";            // 左手首
constexpr const char* kRightWrist = "\x89\x45\x8E\xE8\x8E\xF1";           // 右手首
constexpr const char* kLeftElbow = "\x8D\xB6\x82\xD0\x82\xB6";            // 左ひじ
constexpr const char* kLeftThumb1 = "\x8D\xB6\x90\x65\x8E\x77\x82\x50";   // 左親指１
constexpr const char* kLeftLittle3 = "\x8D\xB6\x8F\xAC\x8E\x77\x82\x52";  // 左小指３
constexpr const char* kLeftIndex1 = "\x8D\xB6\x90\x6C\x8E\x77\x82\x50";   // 左人指１

// Each case loads into a fresh setting, so no keys carry over between cases. The role picks the
// file: "a.pmx" reads "a.setting.txt" with its one key when not a player, and "a.player.txt" with
// two keys as a player. An unclosed quote gives Failed with no keys kept, while a directory named
// like the file counts as NotFound, the same as no file at all.
TEST(CharacterSettingTest, FileBesideTheModelByRole)
{
    test::CTempFolder folder;
    folder.WriteFile("a.setting.txt", "Scale = 2.0;\n");
    folder.WriteFile("a.player.txt", "PlayerEyePos = 0, 1, 2;\nScale = 1;\n");
    folder.WriteFile("broken.setting.txt", "Scale = \"2.0;\n");
    std::filesystem::create_directory(folder.GetOsPath() + "/folder.setting.txt");
    struct SCase {
        const char* model;
        bool isPlayer;
        CCharacterSetting::EResult result;
        size_t keyCount;
    };
    const SCase cases[] = {
        {"a.pmx", false, CCharacterSetting::EResult::Loaded, 1},
        {"a.pmx", true, CCharacterSetting::EResult::Loaded, 2},
        {"broken.pmx", false, CCharacterSetting::EResult::Failed, 0},
        {"folder.pmx", false, CCharacterSetting::EResult::NotFound, 0},
        {"missing.pmx", false, CCharacterSetting::EResult::NotFound, 0},
    };
    for (const SCase& c : cases) {
        CCharacterSetting setting;
        EXPECT_EQ(setting.Load(folder.Internal(c.model), c.isPlayer), c.result) << c.model;
        EXPECT_EQ(setting.GetKeys().size(), c.keyCount) << c.model;
    }
    // Only the last extension is replaced, so "Miku.v2.pmx" keeps its ".v2" and the backslash
    // folder separator comes through unchanged.
    EXPECT_EQ(CCharacterSetting::GetPath("Model\\Miku.v2.pmx", true), "Model\\Miku.v2.player.txt");
}

TEST(PlayerBodySettingTest, DefaultsNameTheStandardBones)
{
    CPlayerBodySetting setting;
    EXPECT_EQ(setting.headBoneName, "\x93\xAA");
    EXPECT_FLOAT_EQ(setting.eyePosition.y, 17.83f);
    EXPECT_FLOAT_EQ(setting.eyePosition.z, -0.86f);
    EXPECT_EQ(setting.left.wristBoneName, kLeftWrist);
    EXPECT_EQ(setting.right.wristBoneName, kRightWrist);
    EXPECT_EQ(setting.left.linkCount, 6);
    EXPECT_EQ(setting.left.fingerBoneNames[0], "");
    EXPECT_EQ(setting.left.fingerBoneNames[1], kLeftThumb1);
    EXPECT_EQ(setting.left.fingerBoneNames[3], kLeftIndex1);
    EXPECT_EQ(setting.left.fingerBoneNames[14], kLeftLittle3);
    // The default limits are in degrees; the radians test below shows the elbow's 150 being
    // converted on the way to the skeleton.
    ASSERT_EQ(setting.left.limits.size(), 7u);
    EXPECT_EQ(setting.left.limits[2].bone, kLeftElbow);
    EXPECT_FLOAT_EQ(setting.left.limits[2].upper.y, 150.0f);
    EXPECT_EQ(setting.right.limits[0].bone, kRightWrist);
}

// Every key is checked on its own: a bad value count leaves that default in place, while a
// well-formed key replaces it.
TEST(PlayerBodySettingTest, KeysReplaceDefaultsByTheirRules)
{
    std::vector<std::string> fourteen(14, "f");
    std::vector<std::string> fifteen(15, "g");
    CPlayerBodySetting setting;
    setting.Read({{"PlayerLeftArmBoneIKLimit", {"arm", "-1", "-2", "-3", "1", "2", "3"}},
                  {"PlayerLeftArmBoneIKLimit", {"hand", "0", "0", "0", "0", "0", "0"}},
                  {"PlayerRightArmBoneIKLimit", {"short", "1", "2"}},
                  {"PlayerLeftFingerBoneNameList", fourteen},
                  {"PlayerRightFingerBoneNameList", fifteen},
                  {"PlayerEyePos", {"1", "2"}},
                  {"PlayerHeadBoneName", {}},
                  {"PlayerLeftArmNumofBoneLink", {"4", "ignored"}},
                  {"PlayerRightWristBoneName", {"wrist"}}});
    ASSERT_EQ(setting.left.limits.size(), 2u);  // the first key emptied the defaults
    EXPECT_EQ(setting.left.limits[0].bone, "arm");
    EXPECT_FLOAT_EQ(setting.left.limits[0].lower.z, -3.0f);
    EXPECT_FLOAT_EQ(setting.left.limits[0].upper.x, 1.0f);
    EXPECT_EQ(setting.right.limits.size(), 7u);  // a malformed key changes nothing
    // Fourteen finger names are too few, so the left list keeps its defaults, with the thumb still
    // in slot 1.
    EXPECT_EQ(setting.left.fingerBoneNames[1], kLeftThumb1);
    // Fifteen names are accepted and fill the list from slot 0.
    EXPECT_EQ(setting.right.fingerBoneNames[0], "g");
    // Two values for the eye position are rejected, so y keeps its default of 17.83.
    EXPECT_FLOAT_EQ(setting.eyePosition.y, 17.83f);
    // A key with no values leaves the head bone name as it was.
    EXPECT_EQ(setting.headBoneName, "\x93\xAA");
    // Only the first value of the link count is read; "ignored" after it does no harm.
    EXPECT_EQ(setting.left.linkCount, 4);
    EXPECT_EQ(setting.right.wristBoneName, "wrist");

    // Reading again starts from the defaults.
    setting.Read({});
    // Read({}) brings back all seven default limits, so keys from the previous Read do not
    // persist.
    EXPECT_EQ(setting.left.limits.size(), 7u);
    EXPECT_EQ(setting.right.wristBoneName, kRightWrist);
}

TEST(PlayerBodySettingTest, UserLimitsGoToExistingBonesInRadians)
{
    // Builds a bare PMX bone record with only a name and a parent index; the roots here have a
    // parent of -1.
    auto bone = [](const char* name, int32_t parent) {
        mmd::SPMXBone record;
        record.name = name;
        record.parent = parent;
        return record;
    };
    CPolySkeleton skeleton;
    ASSERT_TRUE(skeleton.BuildFromPMX(
        {bone(kLeftElbow, -1), bone(kLeftWrist, 0), bone(kLeftThumb1, 1), bone("other", -1)},
        0.079f));
    CPlayerBodySetting setting;
    // Limits go only to bones the skeleton has by name; "other" has no entry in the settings and
    // stays without user limits.
    setting.ApplyUserLimits(skeleton);
    const CPolyBone& elbow = *skeleton.FindBone(kLeftElbow);
    EXPECT_TRUE(elbow.hasUserLimits);
    // 0.017453294 is π/180, so the elbow's 150° becomes about 2.618 rad.
    EXPECT_NEAR(elbow.userUpperLimit.y, 150.0f * 0.017453294f, 1e-6f);
    EXPECT_NEAR(elbow.userLowerLimit.x, -10.0f * 0.017453294f, 1e-6f);
    const CPolyBone& thumb = *skeleton.FindBone(kLeftThumb1);
    EXPECT_TRUE(thumb.hasUserLimits);
    // A lower limit of -180° comes out as exactly -π.
    EXPECT_FLOAT_EQ(thumb.userLowerLimit.z, -std::numbers::pi_v<float>);
    EXPECT_FALSE(skeleton.FindBone("other")->hasUserLimits);
}

}  // namespace
