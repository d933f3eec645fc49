/*
 * Checks how CCmdLineCutter splits one command line into plain arguments and options, and how
 * JoinArguments builds that line from process arguments. Describe writes each option as
 * "-name=value" and each plain argument as its value, so one list compares the outcome. One test
 * makes a temporary current folder to show that a relative name of an existing file becomes
 * absolute.
 */
#include "app/CmdLineCutter.h"

#include "TempFolder.h"

#include "foundation/OsPath.h"

#include <gtest/gtest.h>

namespace {

using SArgument = CCmdLineCutter::SArgument;

std::vector<std::string> Describe(const std::string& line)
{
    CCmdLineCutter cutter;
    cutter.Cut(line);
    std::vector<std::string> described;
    for (const SArgument& argument : cutter.GetArguments()) {
        // An option with no "=" shows an empty value, as in "-opt=".
        described.push_back(argument.isOption ? "-" + argument.name + "=" + argument.value
                                              : argument.value);
    }
    return described;
}

TEST(CmdLineCutterTest, Grammar)
{
    struct SCase {
        std::string line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"-nostartupdlg /steamvr", {"-nostartupdlg=", "-steamvr="}},
        {"  a.scn   \"b c.scn\" ", {"a.scn", "b c.scn"}},
        {"-x=1 -y=\"two words\" z", {"-x=1", "-y=two words", "z"}},
        {"a -broken=\"no end", {"a"}},  // cutting stops at the open quote
        {"\"open", {}},
        // 0x83 0x22 and 0x81 0x20: second bytes equal '"' and ' ' do not end anything.
        {"\"\x83\x22x\" \x81\x20y", {"\x83\x22x", "\x81\x20y"}},
        {"-opt=", {"-opt="}},
        {"", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Describe(c.line), c.arguments);
    }
}

TEST(CmdLineCutterTest, OptionNamesAreCaseSensitive)
{
    CCmdLineCutter cutter;
    cutter.Cut("-NoStartupDlg scene.scn");
    EXPECT_FALSE(cutter.HasOption("nostartupdlg"));
    // Cutting again on the same cutter makes the new line's option visible.
    cutter.Cut("/nostartupdlg");
    EXPECT_TRUE(cutter.HasOption("nostartupdlg"));
    EXPECT_FALSE(cutter.HasOption("steamvr"));
}

TEST(CmdLineCutterTest, JoinsProcessArgumentsIntoOneLine)
{
    const char* argv[] = {"orrimo",    "/nostartupdlg",   "-steamvr", "/home/user/My Scene.scn",
                          "-name=a b", "\xE3\x82\xBD.scn"};
    // argv[0] is skipped: six entries give the five arguments counted below.
    std::string line = CCmdLineCutter::JoinArguments(6, const_cast<char**>(argv));
    // The path argument gets backslashes and quotes because of its space, while "/nostartupdlg"
    // stays an option. The option value with a space is quoted after its "=".
    EXPECT_EQ(line,
              "/nostartupdlg -steamvr \"\\home\\user\\My Scene.scn\" -name=\"a b\" \x83\x5C.scn");
    CCmdLineCutter cutter;
    cutter.Cut(line);
    ASSERT_EQ(cutter.GetArguments().size(), 5u);
    EXPECT_TRUE(cutter.HasOption("nostartupdlg"));
    EXPECT_EQ(cutter.GetArguments()[2].value, "\\home\\user\\My Scene.scn");
    EXPECT_EQ(cutter.GetArguments()[3].value, "a b");
}

TEST(CmdLineCutterTest, AFileNamedRelativeToTheStartFolderBecomesAbsolute)
{
    // The program moves to its own folder before it opens the files.
    test::CTempFolder folder;
    folder.WriteFile("Dance Moves/dance.vmd", "Vocaloid Motion Data 0002");
    test::CCurrentFolderScope scope(folder.GetOsPath());
    // The second and third names name no file in the folder; the option keeps the count at four
    // arguments.
    const char* argv[] = {"orrimo", "Dance Moves/dance.vmd", "missing.pmx", "Setting\\Demo.scn",
                          "-nostartupdlg"};
    CCmdLineCutter cutter;
    cutter.Cut(CCmdLineCutter::JoinArguments(5, const_cast<char**>(argv)));
    ASSERT_EQ(cutter.GetArguments().size(), 4u);
    EXPECT_EQ(cutter.GetArguments()[0].value,
              filesystem::FromOsPath(folder.GetOsPath() + "/Dance Moves/dance.vmd"));
    // Names that are no file here stay as written: the program resolves them in its folder.
    EXPECT_EQ(cutter.GetArguments()[1].value, "missing.pmx");
    EXPECT_EQ(cutter.GetArguments()[2].value, "Setting\\Demo.scn");
}

}  // namespace
