// orrimo-tool scene on scene files built here byte by byte: the text a user sees and the errors.
#include "ToolRun.h"

#include "TempFolder.h"
#include "foundation/FileImageMaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the values in list order, so each brace list in MakeScene puts its numbers into the file
// in exactly the order shown.
void WriteFloats(fileimage::CFileImageMaker& m, std::initializer_list<float> values)
{
    for (float v : values) m.WriteFloat(v);
}

// A scene of the given version in the version-14 layout, with one character named in Shift-JIS.
std::string MakeScene(uint32_t version)
{
    fileimage::CFileImageMaker m;
    m.WriteString("SCN");
    // The version is a parameter so that the refusal test can build a version 15 file whose bytes
    // are otherwise the same as the accepted version 14 layout.
    m.WriteUInt32(version);
    WriteFloats(m, {0, 1.5f, -3, 0, 0, 0, 1, 0, 0, 0});  // camera, orientation, head offset
    m.WriteByte(0);
    WriteFloats(m, {30, -45, 1, 1, 1, 1.9f});  // light angles, colour, intensity
    m.WriteUInt32(1);                          // shadow mode on
    WriteFloats(m, {1,     0.9f, 0.9f,  0.55f, 1,    0.1f, 0.1f, 400,   1.05f, 1.1f, 1.55f,
                    0.85f, 0.9f, 1.35f, 0.22f, 0.3f, 0.1f, 0.2f, 0.01f, 0.3f,  0.7f, 0.8f});
    m.WriteByte(1);     // outline
    m.WriteUInt32(1);   // MMD-style
    m.WriteString("");  // selected bone
    // One character entry follows; the expected "characters: 1" line depends on this count.
    m.WriteUInt32(1);
    // The folder and file names are Shift-JIS bytes, and the first test expects them back in the
    // tool's output as UTF-8.
    m.WriteString("UserFile\\Model\\\x83\x5C\x83\x89\\\x83\x5C\x83\x89.pmx");  // ソラ
    m.WriteString("UserFile\\Motion\\dance.vmd");
    m.WriteString("");
    WriteFloats(m, {1.25f, 0, 0, 0, 0, 0, 1, 2, 1});  // position, orientation, size factors
    m.WriteUInt32(1);
    m.WriteString("\x82\xa0");  // あ
    m.WriteFloat(0.5f);
    m.WriteUInt32(1);
    // These four flags, in this order, are what the expected line "look at me: on, look at
    // controller: off, close eyes: off, skirt: on" checks.
    for (uint8_t b : {1, 0, 0, 1}) m.WriteByte(b);
    m.WriteUInt32(0xFFFFFFFF);
    m.WriteUInt32(0);
    m.WriteString("UserFile\\Field\\LightPlane\\LightPlane.mqo");
    WriteFloats(m, {0, 0, 0, 0, 0, 0, 1});
    m.WriteString("");
    // This is the last value written, and the expected "gravity: 9.8" line checks it.
    m.WriteFloat(9.8f);
    const std::vector<uint8_t>& bytes = m.GetBytes();
    // The bytes are built from an iterator range, so any zero bytes in the image stay inside the
    // string instead of ending it.
    return std::string(bytes.begin(), bytes.end());
}

// Each expected line only has to appear somewhere in standard output, so neither their order nor
// any other lines are checked.
TEST(SceneCommandTest, PrintsEveryItemInUtf8)
{
    test::CTempFolder folder;
    folder.WriteFile("a.scn", MakeScene(14));
    // The path goes through the shell, so single quotes keep a temporary folder path with spaces
    // in it as one argument.
    test::SToolRun run = test::RunTool("scene '" + folder.GetOsPath() + "/a.scn'");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const char* line :
         {"version: 14\n", "camera position: 0 1.5 -3\n", "shadow mode: on\n",
          "render mode: MMD-style\n", "outline: on\n", "characters: 1\n",
          "  model: \"UserFile\\Model\\ソラ\\ソラ.pmx\"\n", "  size factors: 2 1\n",
          "  look at me: on, look at controller: off, close eyes: off, skirt: on\n",
          "  motion link: none\n", "    \"あ\" 0.5\n",
          "field: \"UserFile\\Field\\LightPlane\\LightPlane.mqo\"\n", "gravity: 9.8\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

// Every refused file must give exit code 1, print nothing on standard output and put its reason on
// standard error; a missing argument gives exit code 2 instead.
TEST(SceneCommandTest, RefusedFilesGiveAClearError)
{
    test::CTempFolder folder;
    folder.WriteFile("newer.scn", MakeScene(15));
    // Keeping only the first 100 bytes cuts the file partway through, which is what produces the
    // "ends inside the" error.
    folder.WriteFile("cut.scn", MakeScene(14).substr(0, 100));
    struct SCase {
        std::string file;
        const char* error;
    } cases[] = {
        {"newer.scn", "version 15"},
        {"cut.scn", "ends inside the"},
        {"missing.scn", "could not be read"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        test::SToolRun run = test::RunTool("scene '" + folder.GetOsPath() + "/" + c.file + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.empty());
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
    EXPECT_EQ(test::RunTool("scene").exitCode, 2);
}

}  // namespace
