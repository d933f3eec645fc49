// orrimo-tool inspect on real files: the JSON a user sees and the exit code.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::RunTool;
using SRun = test::SToolRun;

// Forwards to test::QuotedTestData, so every command line below names its files under the test
// data folder in the same quoted form.
std::string Quoted(const std::string& relative) { return test::QuotedTestData(relative); }

TEST(InspectCommandTest, ReportsWhatTheReadersRead)
{
    // Each case gives a file, its exit code and a piece of stdout that must appear; for
    // Gene_light.pmx that piece is the whole line, newline included, so key order and spacing are
    // checked too.
    struct SCase {
        const char* file;
        int exitCode;
        const char* expected;
    } cases[] = {
        {"gene/Gene_light.pmx", 0,
         "{\"kind\": \"pmx\", \"ok\": true, \"error\": \"\", \"adult\": false, \"vertices\": 28646, "
         "\"faces\": 47106, \"textures\": 10, \"materials\": 13, \"bones\": 224, \"ik_bones\": 6, "
         "\"after_physics_bones\": 38, \"morphs\": 184, \"morph_types\": [3, 177, 0, 1, 0, 0, 0, 0, 3], "
         "\"rigid_bodies\": 87, \"joints\": 92}\n"},
        {"gene/Gene.pmd", 1, "\"kind\": \"unknown\", \"ok\": false"},
        {"three-mmd-examples/vmd/wavefile_v2.vmd", 0, "\"adult\": true, \"bone_keys\": 14160, \"morph_keys\": 1279"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        SRun run = RunTool("inspect " + Quoted(c.file));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

TEST(InspectCommandTest, MissingFileAndUnknownCommand)
{
    // An unreadable file still prints JSON with ok false on stdout, exits 1 and names the path on
    // stderr; an unknown command exits 2.
    SRun missing = RunTool("inspect /nonexistent/none.pmx");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("\"ok\": false"), std::string::npos) << missing.output;
    EXPECT_NE(missing.errors.find("cannot read /nonexistent/none.pmx"), std::string::npos)
        << missing.errors;
    EXPECT_EQ(RunTool("no-such-command").exitCode, 2);
    SRun version = RunTool("version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind from position 0 can only match at the very start, so this is a prefix check on the
    // version line.
    EXPECT_EQ(version.output.rfind("Orrimo ", 0), 0u);
}

}  // namespace
