// The demo scene as a user first sees it, recorded by orrimo-tool render with ambient occlusion
// as scripts/run records it, and compared with a reference frame of the same recording: the
// character dancing on the floor under the sky with the frame rate shown. A few pixels of
// rasterisation difference are tolerated; a missing character, floor, sky or text, or the pose of
// another moment of the dance, is not.
#include "ToolRun.h"

#include "ImageDifference.h"

#include "TempFolder.h"

#include "foundation/OsPath.h"
#include "graph/ImageLoader.h"
#include "graph/Surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kReference =
    std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/tool/golden/DemoScene_3s_320x180.png";

CSurfacePtr LoadPng(const std::string& osPath)
{
    return CSurfacePtr(LoadImage(filesystem::FromOsPath(osPath)));
}

TEST(DemoSceneImageTest, ThreeSecondsIntoTheDemoLooksLikeTheReference)
{
    // Mesa's software driver keeps a few bytes of every GL context until it is unloaded, so the
    // recording runs without the sanitizer's leak check, as the program itself does.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::filesystem::path programFolder = std::filesystem::path(ORRIMO_TOOL).parent_path();
    test::CTempFolder folder;
    const test::SToolRun run = test::RunTool(
        "render '" + (programFolder / "Setting" / "Demo.scn").string() + "' --out '" +
        folder.GetOsPath() + "' --frames 1 --fps 30 --start 3 --size 320x180 --ambient-occlusion");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    CSurfacePtr frame = LoadPng(folder.GetOsPath() + "/frame_00000.png");
    CSurfacePtr reference = LoadPng(kReference);
    ASSERT_TRUE(frame && reference);
    ASSERT_EQ(frame->GetWidth(), reference->GetWidth());
    ASSERT_EQ(frame->GetHeight(), reference->GetHeight());
    const test::SImageDifference difference = test::CompareImages(*frame, *reference);
    EXPECT_TRUE(test::IsLikeReference(difference))
        << difference.farPixels << " pixels far from the reference, mean difference "
        << difference.meanDifference << " per channel";
}

}  // namespace
