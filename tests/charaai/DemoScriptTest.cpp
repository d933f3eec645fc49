/*
 * Compiles the demo script from the program folder and scans every compiled byte code for system
 * calls, gathering their operands in a set so a function called many times counts once. At least
 * 15 distinct system functions must be called, the largest index must be under
 * kSystemFunctionCount, and the event functions Start, OnTalk and OnIdle must exist in the
 * compiled function table.
 */
#include "zibocode/BCode.h"
#include "zibocode/SystemFunction.h"
#include "zibocompiler/Project.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace charaai {
namespace {

// The demo script the build generates compiles, and it exercises most system functions.
TEST(DemoScriptTest, TheGeneratedDemoScriptCompilesAndUsesMostSystemFunctions)
{
    // The script path is relative, so it resolves against the program folder only while this scope
    // lasts.
    test::CCurrentFolderScope scope(ORRIMO_PROGRAM_FOLDER);
    zibocompiler::CProject project;
    ASSERT_TRUE(project.Compile("UserFile\\Script\\Demo")) << project.GetErrorText();
    ASSERT_EQ(project.GetSourceCount(), 1u);
    const zibocode::CBCodeManager& codes = project.GetCodeManager().GetBCodes();
    std::set<int32_t> called;
    for (size_t i = 0; i < codes.GetCount(); ++i) {
        if (codes.Get(i).GetOpcode() == zibocode::kBCodeSystemCall) {
            called.insert(codes.Get(i).GetOperand());
        }
    }
    EXPECT_GE(called.size(), 15u);
    // A std::set is ordered, so its last element is the largest system function index called.
    EXPECT_LT(*called.rbegin(), zibocode::kSystemFunctionCount);
    for (const char* event : {"Start", "OnTalk", "OnIdle"}) {
        EXPECT_GE(project.GetFunctionManager().Find(event), 0) << event;
    }
}

}  // namespace
}  // namespace charaai
