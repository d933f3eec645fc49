// orrimo-tool render run as a user runs it: a small scene file made here, frames written as PNG
// files and an MP4 file checked with ffprobe.
#include "ToolRun.h"

#include "TempFolder.h"

#include "TestData.h"

#include "foundation/FileImageMaker.h"
#include "mmd/VMDData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// A version-14 scene file without characters: camera, light, render settings, field, music.
std::string MakeScene(const std::string& musicPath)
{
    // The scene is built field after field in one sequence, and the test relies on that sequence
    // being what the tool reads as version 14, so adding or dropping a value shifts every later
    // field.
    fileimage::CFileImageMaker maker;
    maker.WriteString("SCN");
    maker.WriteUInt32(14);
    // Seven floats: a position 1.25 up and 3 back, then four orientation values ending in 1.
    const float camera[] = {0, 1.25f, -3, 0, 0, 0, 1};  // position, orientation
    for (float value : camera) maker.WriteFloat(value);
    for (int i = 0; i < 3; ++i) maker.WriteFloat(0);  // head offset
    maker.WriteByte(0);
    const float light[] = {45, 60, 1, 1, 1, 1.9f};  // angles, colour, intensity
    for (float value : light) maker.WriteFloat(value);
    maker.WriteUInt32(1);  // shadows on
    // Twenty-two render settings, written as the scene stores them.
    const float render[] = {1,     0.9f, 0.9f,  0.55f, 1,    0.1f, 0.1f, 400,   1.05f, 1.1f, 1.55f,
                            0.85f, 0.9f, 1.35f, 0.22f, 0.3f, 0.1f, 0.2f, 0.01f, 0.3f,  0.7f, 0.8f};
    for (float value : render) maker.WriteFloat(value);
    maker.WriteByte(0);     // no outline
    maker.WriteUInt32(0);   // physically based
    maker.WriteString("");  // no selected bone
    maker.WriteUInt32(0);   // no characters
    maker.WriteString("");  // no field
    // The field's seven pose values are written even though no field file is named.
    const float field[] = {0, 0, 0, 0, 0, 0, 1};
    for (float value : field) maker.WriteFloat(value);
    maker.WriteString(musicPath);
    maker.WriteFloat(9.8f);
    // The bytes are copied into a std::string because CTempFolder::WriteFile takes one.
    return std::string(maker.GetBytes().begin(), maker.GetBytes().end());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    // The whole file is read in binary; a missing file gives an empty string, which later checks
    // such as first.empty() catch.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG file's signature and header chunk; 0 × 0 when it is not one.
void PngSize(const std::string& bytes, uint32_t& width, uint32_t& height)
{
    // Both sizes are zeroed first, so an early return reports 0 × 0.
    width = height = 0;
    // 24 bytes are the minimum: the 8-byte signature, a 4-byte chunk length, the 4-byte type
    // "IHDR", then 4 bytes of width and 4 of height.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return;
    }
    // Reads four bytes as a big-endian number, going through uint8_t so bytes of 0x80 and above
    // are not sign-extended; 00 00 00 60 gives 96.
    auto big = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
    };
    width = big(16);
    height = big(20);
}

std::string RunShell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // If the pipe cannot be opened, the result is empty and the HasSubstr expectations fail
    // instead of the test crashing.
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    // The command's exit status is dropped; the callers look only at its text.
    pclose(pipe);
    return output;
}

class RenderCommandTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own temporary folder with
    // scene.scn already written.
    RenderCommandTest()
    {
        // Mesa's software driver keeps a few bytes of every GL context until it is unloaded;
        // the recordings open one, so the sanitizer's leak check is left out, as for the
        // program itself.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // setenv overwrites any earlier value, and the tool runs as a child process, so it
        // inherits detect_leaks=0.
        m_folder.WriteFile("scene.scn", MakeScene("\\usr\\share\\sounds\\alsa\\Front_Center.wav"));
    }
    // The name may contain a subfolder, such as "frames/", which the tool creates through --out.
    std::string Path(const std::string& name) const { return m_folder.GetOsPath() + "/" + name; }

    test::CTempFolder m_folder;
};

TEST_F(RenderCommandTest, WritesEveryFrameAsAPngOfTheAskedSize)
{
    const test::SToolRun run = test::RunTool("render '" + Path("scene.scn") + "' --out '" +
                                             Path("frames") + "' --frames 3 --size 96x64");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The tool's stdout summary repeats the frame count and size it was asked for.
    EXPECT_THAT(run.output, testing::HasSubstr("3 frames 96x64"));
    for (const char* name : {"frame_00000.png", "frame_00001.png", "frame_00002.png"}) {
        uint32_t width = 0, height = 0;
        PngSize(ReadFile(Path("frames/") + name), width, height);
        EXPECT_EQ(width, 96u) << name;
        EXPECT_EQ(height, 64u) << name;
    }
    // Frames are numbered from 00000, so --frames 3 must stop at 00002.
    EXPECT_FALSE(std::filesystem::exists(Path("frames/frame_00003.png")));
}

TEST_F(RenderCommandTest, TheFixedClockMakesTheSameRecordingTwice)
{
    // Both runs use the same --fps 10 and --start 0.5 and write to separate folders, so they ask
    // for the same two moments.
    for (const char* out : {"first", "second"}) {
        const test::SToolRun run =
            test::RunTool("render '" + Path("scene.scn") + "' --out '" + Path(out) +
                          "' --frames 2 --fps 10 --start 0.5 --size 64x48");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    for (const char* name : {"/frame_00000.png", "/frame_00001.png"}) {
        const std::string first = ReadFile(Path("first") + name);
        EXPECT_FALSE(first.empty());
        // The PNG files must match byte for byte, not just look alike.
        EXPECT_EQ(first, ReadFile(Path("second") + name)) << name;
    }
}

TEST_F(RenderCommandTest, TheVideoHasEveryFrameAndTheSceneSound)
{
    const test::SToolRun run =
        test::RunTool("render '" + Path("scene.scn") + "' --out '" + Path("frames") +
                      "' --frames 12 --fps 24 --size 128x72 --video '" + Path("scene.mp4") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, testing::HasSubstr("video " + Path("scene.mp4")));
    // A successful run must leave no scene.mp4.part behind.
    EXPECT_FALSE(std::filesystem::exists(Path("scene.mp4.part")));
    const std::string probe = RunShell(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,nb_read_frames,sample_rate -of compact '" +
        Path("scene.mp4") + "'");
    EXPECT_THAT(probe, testing::HasSubstr("codec_type=video"));
    EXPECT_THAT(probe, testing::HasSubstr("width=128|height=72"));
    // nb_read_frames is filled in only because -count_frames makes ffprobe decode the whole
    // stream.
    EXPECT_THAT(probe, testing::HasSubstr("nb_read_frames=12"));
    EXPECT_THAT(probe, testing::HasSubstr("codec_name=aac"));
    EXPECT_THAT(probe, testing::HasSubstr("sample_rate=48000"));
    // The music is audible: the loudest sample of the sound track is well above silence.
    const std::string volume = RunShell("ffmpeg -v info -i '" + Path("scene.mp4") +
                                        "' -map 0:a -af volumedetect -f null - 2>&1");
    EXPECT_THAT(volume, testing::HasSubstr("max_volume"));
    EXPECT_THAT(volume, testing::Not(testing::HasSubstr("max_volume: -91")));
}

TEST_F(RenderCommandTest, HelpListsWhatItTakes)
{
    // --help wins even when it comes after --video: the exit code is 0 and no video is written.
    const test::SToolRun run = test::RunTool("render --video x.mp4 --help");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const char* item : {"FILE...", "--out DIR", "--video FILE", "--frames N", "--fps F",
                             "--size WxH", "--start SECONDS", "Ctrl+C"}) {
        EXPECT_THAT(run.output, testing::HasSubstr(item));
    }
    // x.mp4 is a relative path, so this checks the test's working directory.
    EXPECT_FALSE(std::filesystem::exists("x.mp4"));
    // The top-level help must also list the render command.
    EXPECT_THAT(test::RunTool("--help").output, testing::HasSubstr("render FILE..."));
}

TEST_F(RenderCommandTest, BadArgumentsAndFilesFailWithTheReason)
{
    struct SCase {
        std::string arguments;
        int exitCode;
        const char* reason;
    };
    // damaged.scn holds only the "SCN" magic, so loading fails. Usage mistakes exit 2, while files
    // that do not load exit 1.
    m_folder.WriteFile("damaged.scn", "SCN");
    const SCase cases[] = {
        {"--out '" + Path("x") + "'", 2, "no scene file"},
        {"'" + Path("scene.scn") + "'", 2, "nothing to write"},
        {"'" + Path("scene.scn") + "' --out '" + Path("x") + "' --frames 0", 2, "--frames"},
        {"'" + Path("scene.scn") + "' --out '" + Path("x") + "' --size 100", 2, "--size"},
        {"'" + Path("scene.scn") + "' --out '" + Path("x") + "' --fps -3", 2, "--fps"},
        {"'" + Path("scene.scn") + "' --out '" + Path("x") + "' --size 33x20 --video '" +
             Path("v.mp4") + "'",
         2, "even"},
        {"'" + Path("scene.scn") + "' --out", 2, "lacks its value"},
        {"'" + Path("damaged.scn") + "' --out '" + Path("x") + "'", 1, "cannot be loaded"},
        {"'" + Path("missing.scn") + "' --out '" + Path("x") + "'", 1, "cannot be loaded"},
        {"'" + Path("damaged.scn") + "' " + test::QuotedTestData("gene/Gene_light.pmx") +
             " --out '" + Path("x") + "'",
         1, "シーンファイル【 "},
        {test::QuotedTestData("gene/README.md") + " --out '" + Path("x") + "'", 1,
         "not a file the viewer opens"},
        {"'" + Path("missing.pmx") + "' --out '" + Path("x") + "'", 1, "no such file"},
        // What the viewer shows for the same file.
        {"'" + Path("damaged.pmx") + "' --out '" + Path("x") + "'", 1,
         "キャラクターファイルの読み込みに失敗しました"},
    };
    // The cases hold only paths, so this file just has to exist before the loop runs.
    m_folder.WriteFile("damaged.pmx", "PMX ");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::SToolRun run = test::RunTool("render " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_THAT(run.errors, testing::HasSubstr(c.reason));
    }
    // None of the failing runs may leave a frame in x.
    EXPECT_FALSE(std::filesystem::exists(Path("x/frame_00000.png")));
}

// The number after `key=` in ffprobe's output, or -1.
double ProbeValue(const std::string& probe, const std::string& key)
{
    std::smatch match;
    // The key is used as a regex, so a '|' must be escaped, as with "format\\|duration" below.
    // Only the first match is read.
    if (!std::regex_search(probe, match, std::regex(key + "=([0-9.]+)"))) return -1;
    return std::stod(match[1]);
}

TEST_F(RenderCommandTest, AModelAndADanceRecordForAsLongAsTheDanceWithItsMusicAndShowProgress)
{
    // A dance with its music beside it, as dances come.
    std::filesystem::copy_file(test::TestDataPath("gene/motion/01_happy.vmd"), Path("dance.vmd"));
    // The music sits beside the dance under the dance's own base name. A symlink avoids copying
    // the sound file.
    std::filesystem::create_symlink("/usr/share/sounds/alsa/Front_Center.wav", Path("dance.wav"));
    mmd::CVMDData vmd;
    ASSERT_TRUE(vmd.Load(Path("dance.vmd")));
    uint32_t lastKey = 0;
    for (const auto& key : vmd.GetBoneKeys()) lastKey = std::max(lastKey, key.frame);
    // Morph keys count toward the dance's length as well as bone keys.
    for (const auto& key : vmd.GetMorphKeys()) lastKey = std::max(lastKey, key.frame);
    const double musicSeconds =
        ProbeValue(RunShell("ffprobe -v error -show_entries format=duration -of compact '" +
                            Path("dance.wav") + "'"),
                   "duration");
    ASSERT_GT(musicSeconds, 0.0);
    // Frame 0 shows the start, the last frame the end of the longer of dance and music.
    constexpr double kFps = 2.0;
    // Key frames are divided by 30 to turn frames into seconds.
    const double seconds = std::max(lastKey / 30.0, musicSeconds);
    // At 2 fps a length of 3.4 s gives 1 + floor(6.8) = 7 frames, the first at 0 s and the last at
    // 3 s. The 1e-6 keeps a length exactly on a frame boundary, such as 2.5 s, from rounding down
    // to 1 + 4.
    const long frames = 1 + static_cast<long>(std::floor(seconds * kFps + 1e-6));

    const test::SToolRun run = test::RunTool(
        "render " + test::QuotedTestData("gene/Gene_light.pmx") + " '" + Path("dance.vmd") +
        "' --fps 2 --size 64x48 --video '" + Path("dance.mp4") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string probe = RunShell(
        "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames:"
        "format=duration -of compact '" +
        Path("dance.mp4") + "'");
    // A missing value comes back as -1, which never equals a frame count.
    EXPECT_EQ(ProbeValue(probe, "nb_read_frames"), frames) << probe;
    // The container's duration may differ a little from frames ÷ fps, hence the 0.3 s tolerance.
    EXPECT_NEAR(ProbeValue(probe, "format\\|duration"), frames / kFps, 0.3) << probe;
    const std::string volume = RunShell("ffmpeg -v info -i '" + Path("dance.mp4") +
                                        "' -map 0:a -af volumedetect -f null - 2>&1");
    EXPECT_THAT(volume, testing::HasSubstr("max_volume"));
    EXPECT_THAT(volume, testing::Not(testing::HasSubstr("max_volume: -91")));
    // Standard error is no terminal here: plain lines, the first and the last frame among them.
    const std::string total = " of " + std::to_string(frames) + " (";
    EXPECT_THAT(run.errors, testing::HasSubstr("frame 1" + total));
    EXPECT_THAT(run.errors,
                testing::HasSubstr("frame " + std::to_string(frames) + total + "100%), "));
    EXPECT_THAT(run.errors, testing::HasSubstr(" remaining\n"));
    // With stderr redirected to a pipe, no carriage returns may be used to redraw the line.
    EXPECT_THAT(run.errors, testing::Not(testing::HasSubstr("\r")));
}

TEST_F(RenderCommandTest, ACameraMotionAmongTheFilesMovesTheView)
{
    // The empty string stands for a run with no camera motion; each run writes to its own folder.
    for (const char* camera : {"", "three-mmd-examples/vmd/wavefile_camera.vmd"}) {
        const std::string out = *camera == '\0' ? "default" : "camera";
        const std::string files = test::QuotedTestData("gene/Gene_light.pmx") + " " +
                                  (*camera == '\0' ? "" : test::QuotedTestData(camera));
        const test::SToolRun run = test::RunTool("render " + files +
                                                 " --frames 1 --size 64x48 "
                                                 "--out '" +
                                                 Path(out) + "'");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    const std::string still = ReadFile(Path("default/frame_00000.png"));
    EXPECT_FALSE(still.empty());
    // The camera motion must change the frame's bytes.
    EXPECT_NE(still, ReadFile(Path("camera/frame_00000.png")));
}

TEST_F(RenderCommandTest, AnInterruptedRecordingLeavesAVideoThatPlays)
{
    // The whole dance would take minutes: the interrupt comes after the first progress line.
    const std::string command =
        std::string(ORRIMO_TOOL) + " render " + test::QuotedTestData("gene/Gene_light.pmx") + " " +
        test::QuotedTestData("three-mmd-examples/vmd/wavefile_v2.vmd") + " --size 64x48 --video '" +
        Path("cut.mp4") + "' >'" + Path("out.txt") + "' 2>'" + Path("err.txt") +
        "' & pid=$!; "
        "for i in $(seq 1200); do grep -q '^frame ' '" +
        Path("err.txt") +
        "' && break; sleep 0.1; done; sleep 1; kill -INT $pid; wait $pid; echo \"exit=$?\"";
    // The shell loop polls err.txt every 0.1 s, up to 1200 times, for the first progress line,
    // then waits one more second and sends SIGINT.
    const std::string result = RunShell(command);
    const std::string errors = ReadFile(Path("err.txt"));
    // 130 is 128 plus SIGINT's number, 2, which the shell's wait reports here.
    EXPECT_THAT(result, testing::HasSubstr("exit=130")) << errors;
    EXPECT_THAT(errors, testing::HasSubstr("interrupted after "));
    std::smatch match;
    const std::string output = ReadFile(Path("out.txt"));
    ASSERT_TRUE(std::regex_search(output, match, std::regex("^([0-9]+) frames"))) << output;
    // The number of frames printed on stdout is the count recorded before the interrupt.
    const long recorded = std::stol(match[1]);
    EXPECT_GE(recorded, 1);
    const std::string probe = RunShell(
        "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames -of "
        "compact '" +
        Path("cut.mp4") + "'");
    // The cut video must hold exactly that many frames and still have its sound track.
    EXPECT_EQ(ProbeValue(probe, "nb_read_frames"), recorded) << probe;
    EXPECT_THAT(probe, testing::HasSubstr("codec_type=audio"));
}

}  // namespace
