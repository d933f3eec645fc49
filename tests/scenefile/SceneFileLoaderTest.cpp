/*
 * Tests scenefile::Apply and scenefile::Load, which hand a scene record to an ISceneFileTarget one
 * call at a time. CRecordingTarget turns every call into a line of text so a test can compare the
 * whole sequence. It can also be set to fail chosen motion loads or to refuse characters past a
 * limit. The expected sequences fix the order: camera, light, shadow, render settings and removal
 * of all characters; then each character's add and its items; then selected bone, field, music,
 * gravity and a final finish call with the scene path. A failure stops the load at the failing
 * call and keeps the calls made before it, while a file that cannot be read makes no call at all.
 */
#include "SceneFileSample.h"
#include "TempFolder.h"
#include "scenefile/SceneFileLoader.h"
#include "scenefile/SceneFileTarget.h"
#include "scenefile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// %g prints floats in short form, such as 2.85 rather than 2.850000, which keeps the expected
// lines readable.
std::string Text(const SSceneVector& v)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%g %g %g)", v.x, v.y, v.z);
    return text;
}

// Same form for quaternions, in x y z w order.
std::string Text(const SSceneQuaternion& q)
{
    char text[80];
    std::snprintf(text, sizeof(text), "(%g %g %g %g)", q.x, q.y, q.z, q.w);
    return text;
}

// A scene that writes down each call, so a test can hold the load against the expected steps.
class CRecordingTarget : public ISceneFileTarget {
public:
    // Calls in the order they arrived; each character call starts with the character index and a
    // colon.
    std::vector<std::string> calls;
    // Returned as the current head offset; the loader corrects the saved camera position by it.
    SSceneVector headOffset;
    // Motion paths for which LoadCharacterMotion reports failure.
    std::set<std::string> failingMotions;
    // AddCharacter returns -1 once this many characters exist.
    int32_t characterLimit = 100;
    // Reset by RemoveAllCharacters and raised by each accepted add, so a test can see how many
    // characters a load added.
    int32_t characterCount = 0;

    SSceneVector GetHeadOffset() override { return headOffset; }
    void SetCamera(const SSceneVector& position, const SSceneQuaternion& orientation) override
    {
        Add("camera " + Text(position) + " " + Text(orientation));
    }
    void SetLightAngles(float first, float second) override
    {
        // Both angles go through the vector formatter with a zero third part, so a light line
        // shows three numbers.
        Add("light " + Text(SSceneVector{first, second, 0}));
    }
    void SetShadowMode(uint32_t mode) override { Add("shadow " + std::to_string(mode)); }
    void SetRenderSettings(const SSceneRenderSettings& settings) override
    {
        // Only the render mode is recorded from the settings.
        Add("render " + std::to_string(settings.renderMode));
    }
    void RemoveAllCharacters() override
    {
        characterCount = 0;
        Add("remove all");
    }
    int32_t AddCharacter(bool hasShadow) override
    {
        // A refused add records no line and leaves the count unchanged.
        if (characterCount == characterLimit) return -1;
        Add("add " + std::to_string(hasShadow));
        // Indexes run from 0 in the order characters are added.
        return characterCount++;
    }
    void SetCharacterPlacement(int32_t character, const SSceneVector& position,
                               const SSceneQuaternion& orientation) override
    {
        Add(Name(character) + "placement " + Text(position) + " " + Text(orientation));
    }
    bool LoadCharacterModel(int32_t character, std::string_view path) override
    {
        Add(Name(character) + "model " + std::string(path));
        return true;
    }
    bool LoadCharacterMotion(int32_t character, std::string_view path) override
    {
        Add(Name(character) + "motion " + std::string(path));
        return failingMotions.count(std::string(path)) == 0;
    }
    bool LoadVoice(int32_t character, std::string_view path) override
    {
        Add(Name(character) + "voice " + std::string(path));
        return true;
    }
    void SetMorphWeight(int32_t character, std::string_view name, float weight) override
    {
        Add(Name(character) + "morph " + std::string(name) + " " + std::to_string(weight));
    }
    void SetAdjustBoneMode(int32_t character, uint32_t mode) override
    {
        Add(Name(character) + "adjust " + std::to_string(mode));
    }
    void SetInteraction(int32_t character, const SSceneInteraction& i) override
    {
        // Four 0 or 1 digits in the order look-at-me, look-at-controller, close-eyes, skirt; for
        // example, 0101 means only the second and fourth are set.
        Add(Name(character) + "interaction " + std::to_string(i.isLookAtMe) +
            std::to_string(i.isLookAtController) + std::to_string(i.isCloseEyes) +
            std::to_string(i.isSkirt));
    }
    void SetMotionLink(int32_t character, int32_t linked) override
    {
        Add(Name(character) + "link " + std::to_string(linked));
    }
    void SetSizeFactors(int32_t character, float enlargement, float reduction) override
    {
        // Enlargement, then reduction, shown with the trailing zero from the vector formatter.
        Add(Name(character) + "size " + Text(SSceneVector{enlargement, reduction, 0}));
    }
    void SetPosedBone(int32_t character, const SScenePosedBone& bone) override
    {
        Add(Name(character) + "pose " + bone.name + " " + Text(bone.rotation) + " " +
            Text(bone.translation));
    }
    void SelectBone(std::string_view name) override { Add("select bone " + std::string(name)); }
    bool LoadField(std::string_view path) override
    {
        Add("field " + std::string(path));
        return true;
    }
    void SetFieldPlacement(const SSceneVector& position,
                           const SSceneQuaternion& orientation) override
    {
        Add("field placement " + Text(position) + " " + Text(orientation));
    }
    bool PlayMusic(std::string_view path) override
    {
        Add("music " + std::string(path));
        return true;
    }
    void SetGravity(float gravity) override { Add("gravity " + std::to_string(gravity)); }
    void FinishSceneLoad(std::string_view path) override { Add("finish " + std::string(path)); }

private:
    // Prefix such as "1: " for the character with index 1.
    static std::string Name(int32_t character) { return std::to_string(character) + ": "; }
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Applies with a fixed scene path, which shows up only in the final finish call.
bool Apply(const SSceneFile& scene, CRecordingTarget& target, std::string& error)
{
    return scenefile::Apply(scene, "Setting\\a.scn", target, error);
}

TEST(SceneFileLoaderTest, AppliesEveryItemInTheLoadOrder)
{
    // The sample has shadow mode On; All is set here so the target sees mode 2 and every character
    // is added with the shadow flag.
    SSceneFile scene = test::MakeSampleScene();
    scene.shadowMode = SSceneFile::kShadowAll;
    CRecordingTarget target;
    // Sample camera (1.5 2.25 -3) plus saved offset (0.1 1.6 -0.2) minus this (0.1 1.0 0.3) gives
    // the expected (1.5 2.85 -3.5).
    target.headOffset = {0.1f, 1.0f, 0.3f};
    std::string error;
    ASSERT_TRUE(Apply(scene, target, error)) << error;

    // Each character is added and fully set up before the next is added; morphs and posed bones
    // follow the record's order, and an empty voice path is still passed on.
    const std::vector<std::string> expected = {
        // camera + saved head offset - current head offset
        "camera (1.5 2.85 -3.5) (0 0.6 0 0.8)",
        "light (45 -30 0)",
        "shadow 2",
        "render 1",
        "remove all",
        "add 1",
        "0: placement (0.5 0 1.25) (0 0 0.6 0.8)",
        "0: model UserFile\\Model\\Gene\\Gene_light.pmx",
        "0: motion UserFile\\Motion\\dance.vmd",
        "0: voice UserFile\\Voice\\song.wav",
        "0: morph \x82\xa0 0.750000",
        "0: morph \x82\xdc\x82\xce\x82\xbd\x82\xab 1.000000",
        "0: adjust 0",
        "0: interaction 1111",
        "0: link 1",
        "0: size (2 0.5 0)",
        "0: pose Z (0 0 0 1) (0 0.5 0)",
        "0: pose \x8d\xb6\x98\x72 (0.1 0.2 0.3 0.927) (0 0 0)",
        "add 1",
        "1: placement (-1 0 0) (0 0 0 1)",
        "1: model UserFile\\Model\\Other\\other.pmx",
        // no motion path: no motion load
        "1: voice ",
        "1: adjust 2",
        "1: interaction 0101",
        "1: link -1",
        "1: size (1 1 0)",
        "select bone \x93\xaa",
        "field UserFile\\Field\\LightPlane\\LightPlane.mqo",
        "field placement (0 -0.5 2) (0 1 0 0)",
        "music UserFile\\BGM\\music.mp3",
        "gravity 4.900000",
        "finish Setting\\a.scn",
    };
    EXPECT_EQ(target.calls, expected);
}

TEST(SceneFileLoaderTest, FailingMotionStopsTheLoadAndKeepsWhatWasApplied)
{
    SSceneFile scene = test::MakeSampleScene();
    // The second character's motion fails; the error calls it character 2, counting from 1, while
    // the target knew it as index 1.
    scene.characters[1].motionPath = "UserFile\\Motion\\broken.vmd";
    CRecordingTarget target;
    target.failingMotions.insert("UserFile\\Motion\\broken.vmd");
    std::string error;
    EXPECT_FALSE(Apply(scene, target, error));
    EXPECT_NE(error.find("UserFile\\Motion\\broken.vmd"), std::string::npos);
    EXPECT_NE(error.find("character 2"), std::string::npos);
    ASSERT_FALSE(target.calls.empty());
    // Nothing follows the failed motion: that character's later items and the field, music and
    // finish calls are missing.
    EXPECT_EQ(target.calls.back(), "1: motion UserFile\\Motion\\broken.vmd");
    // Both characters were added before the failure, and neither is removed afterwards.
    EXPECT_EQ(target.characterCount, 2);
}

TEST(SceneFileLoaderTest, CharacterThatCannotBeAddedFailsTheLoad)
{
    CRecordingTarget target;
    // Only one character fits, so adding the second fails the load; the message counts characters
    // from 1.
    target.characterLimit = 1;
    std::string error;
    EXPECT_FALSE(Apply(test::MakeSampleScene(), target, error));
    EXPECT_EQ(error, "Character 2 of the scene could not be added");
}

TEST(SceneFileLoaderTest, OlderFileRulesAndLinksOutsideTheScene)
{
    // Built by hand, so only the fields set here differ from their defaults.
    SSceneFile scene;
    scene.cameraPosition = {1, 2, 3};
    scene.hasHeadOffset = false;      // before version 7
    scene.hasFieldPlacement = false;  // before version 13
    // The scene-wide look-at-me switch, which the loader applies to the characters' own look-at-me
    // flag.
    scene.isLegacyLookAtMe = true;
    scene.shadowMode = SSceneFile::kShadowOn;
    scene.characters.resize(2);
    // Character 0 links one index past the end of the two characters; character 1 links to
    // character 0.
    scene.characters[0].motionLink = 2;
    scene.characters[1].motionLink = 0;
    CRecordingTarget target;
    // A large current offset that would show up in the camera line if the loader corrected by it.
    target.headOffset = {5, 5, 5};
    std::string error;
    ASSERT_TRUE(Apply(scene, target, error)) << error;

    auto has = [&](const std::string& call) {
        return std::find(target.calls.begin(), target.calls.end(), call) != target.calls.end();
    };
    EXPECT_EQ(target.calls[0], "camera (1 2 3) (0 0 0 1)");  // no head correction
    EXPECT_TRUE(has("add 0"));                               // shadow mode 1: no shadow flag
    EXPECT_TRUE(has("0: interaction 1000"));  // the scene-wide switch turns look-at-me on
    EXPECT_TRUE(has("0: link -1"));           // index 2 names no character of the scene
    EXPECT_TRUE(has("1: link 0"));
    // With no field placement in the record, no field placement call is made.
    for (const std::string& call : target.calls) {
        EXPECT_EQ(call.find("field placement"), std::string::npos);
    }
}

TEST(SceneFileLoaderTest, EmptySceneLoadsAnEmptyStageAtTheSavedCamera)
{
    // Goes through the writer and scenefile::Load, so the values are those an empty record keeps
    // after being written and read back.
    test::CTempFolder folder;
    const std::string path = folder.Internal("empty.scn");
    SSceneFile scene;
    scene.cameraPosition = {0, 1, -5};
    CSceneFileWriter writer;
    ASSERT_TRUE(writer.Save(path, scene));

    CRecordingTarget target;
    std::string error;
    ASSERT_TRUE(scenefile::Load(path, target, error)) << error;
    // Defaults of an empty record: shadow 2, render mode 0, gravity 9.8 and identity orientations;
    // empty bone name and paths are still passed on, and no character calls come between remove
    // all and select bone.
    const std::vector<std::string> expected = {"camera (0 1 -5) (0 0 0 1)",
                                               "light (0 0 0)",
                                               "shadow 2",
                                               "render 0",
                                               "remove all",
                                               "select bone ",
                                               "field ",
                                               "field placement (0 0 0) (0 0 0 1)",
                                               "music ",
                                               "gravity 9.800000",
                                               "finish " + path};
    EXPECT_EQ(target.calls, expected);
}

TEST(SceneFileLoaderTest, UnreadableFilesChangeNothing)
{
    test::CTempFolder folder;
    // "SCN" with its zero byte, then version 15 as four little-endian bytes, one past what the
    // reader accepts.
    std::string newer = std::string("SCN\0", 4) + std::string("\x0f\0\0\0", 4);
    folder.WriteFile("newer.scn", newer);
    // A version 14 header followed by three bytes, far short of the camera data.
    folder.WriteFile("truncated.scn", newer.substr(0, 4) + std::string("\x0e\0\0\0", 4) + "abc");
    // Three bytes with the wrong magic and no zero byte.
    folder.WriteFile("other.scn", "SCX");
    // missing.scn is never written, which covers a file that does not exist.
    for (const char* name : {"newer.scn", "truncated.scn", "other.scn", "missing.scn"}) {
        SCOPED_TRACE(name);
        CRecordingTarget target;
        std::string error;
        EXPECT_FALSE(scenefile::Load(folder.Internal(name), target, error));
        EXPECT_FALSE(error.empty());
        // No call at all: the file is read in full before anything reaches the target.
        EXPECT_TRUE(target.calls.empty());
    }
}

}  // namespace
