/*
 * Tests CProject::Compile on real folders written into a temporary folder: which files are picked
 * up, in what order, and what the project holds after success, failure and recompiling. The
 * function table follows file order, so FunctionNames doubles as a check of the order in which
 * files were read. Fixture scripts from the source tree are compiled the same way.
 */
#include "zibocompiler/Project.h"

#include "zibocompiler/CodeTables.h"

#include "TempFolder.h"

#include "foundation/OsPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace zibocompiler {
namespace {

// Joins the names with single spaces and returns an empty string when there are no functions.
std::string FunctionNames(const CProject& project)
{
    std::string names;
    const CFunctionCodeManager& functions = project.GetCodeManager().GetFunctionCodes();
    for (size_t i = 0; i < functions.GetCount(); ++i) {
        if (!names.empty()) names += ' ';
        names += functions.Get(i).GetName();
    }
    return names;
}

TEST(ProjectTest, CompilesEveryZibFileOfTheFolderTree)
{
    test::CTempFolder folder;
    folder.WriteFile("b.zib", "int shared; b(){ shared = 2; }");
    folder.WriteFile("a.ZIB", "a(){ if (shared == 1) ; }");
    // Only names ending in .zib, in any letter case, are compiled: notes.txt and a file named just
    // zib are skipped, which leaves six sources.
    folder.WriteFile("notes.txt", "this is not a script {");
    folder.WriteFile("zib", "neither is this {");
    folder.WriteFile("sub/c.zib", "c(){ if (shared) ; else ; }");
    folder.WriteFile("sub/deeper/d.Zib", "d(){}");
    folder.WriteFile("another/e.zib", "e(){}");
    folder.WriteFile("\xE6\xBC\xA2\xE5\xAD\x97.zib", "\x8A\xBF(){}");  // a kanji file and name

    CProject project;
    ASSERT_TRUE(project.Compile(folder.GetInternalPath())) << project.GetErrorText();
    // The folder's own files in listing order, then each subfolder in listing order.
    EXPECT_EQ(project.GetSourceCount(), 6u);
    EXPECT_EQ(FunctionNames(project), "a b \x8A\xBF e c d");
    // a.ZIB's if takes labels 0 and 1 (only the finish label is placed), c.zib's 2 and 3.
    const CLabelManager& labels = project.GetCodeManager().GetLabels();
    // The placed labels are 1, 2 and 3; label 0 was numbered but never placed, so Find returns a
    // negative value for it.
    EXPECT_EQ(labels.GetCount(), 3u);
    EXPECT_LT(labels.Find(0), 0);
    // shared is the only global: it is declared once in b.zib and used from the other files.
    EXPECT_EQ(project.GetCodeManager().GetGlobalObjectCodes().GetCount(), 1u);

    // Compiling again starts afresh, label numbers included.
    ASSERT_TRUE(project.Compile(folder.GetInternalPath()));
    // The same count and the same label numbers as in the first compile show that both the label
    // table and its numbering were reset.
    EXPECT_EQ(labels.GetCount(), 3u);
    EXPECT_GE(labels.Find(1), 0);
    EXPECT_GE(labels.Find(2), 0);
    EXPECT_GE(labels.Find(3), 0);
}

TEST(ProjectTest, EmptyFolderAndEmptyFiles)
{
    test::CTempFolder folder;
    CProject project;
    // An empty folder compiles successfully, with no sources and no codes.
    EXPECT_TRUE(project.Compile(folder.GetInternalPath()));
    EXPECT_EQ(project.GetSourceCount(), 0u);
    EXPECT_EQ(project.GetCodeManager().GetBCodes().GetCount(), 0u);

    folder.WriteFile("empty.zib", "");
    // An empty file still counts as a source and compiles.
    EXPECT_TRUE(project.Compile(folder.GetInternalPath()));
    EXPECT_EQ(project.GetSourceCount(), 1u);
    // For a folder that does not exist, the check accepts either a failed compile or a successful
    // one with no sources.
    EXPECT_FALSE(project.Compile(folder.Internal("missing")) && project.GetSourceCount() != 0);
}

TEST(ProjectTest, StopsAtTheFirstFailingFileAndKeepsNoProgram)
{
    test::CTempFolder folder;
    folder.WriteFile("a.zib", "a(){}\n\nint x = 1;");
    folder.WriteFile("b.zib", "b(){ \"unterminated }");
    CProject project;
    // a.zib is listed first and fails to parse, so the error text holds only kParseFailed
    // formatted with 1 and none of b.zib's messages.
    EXPECT_FALSE(project.Compile(folder.GetInternalPath()));
    char expected[256];
    std::snprintf(expected, sizeof expected, kParseFailed, 1);
    EXPECT_EQ(project.GetErrorText(), expected);  // b.zib was never compiled
    // The codes of the failed compile are discarded: neither codes nor functions remain.
    EXPECT_EQ(project.GetCodeManager().GetBCodes().GetCount(), 0u);
    EXPECT_EQ(project.GetCodeManager().GetFunctionCodes().GetCount(), 0u);
}

TEST(ProjectTest, ScriptFixturesCompile)
{
    // The fixtures live in the source tree, which is located through the
    // ORRIMO_TESTS_SOURCE_FOLDER build definition.
    std::filesystem::path scripts =
        std::filesystem::path(ORRIMO_TESTS_SOURCE_FOLDER) / "zibocompiler" / "scripts";
    CProject project;
    ASSERT_TRUE(project.Compile(filesystem::FromOsPath((scripts / "greeting").string())))
        << project.GetErrorText();
    // ASSERT, so the lookup at index 3 below runs only when all five names are present.
    ASSERT_EQ(FunctionNames(project), "Start OnIdle OnTalk IsFirstTime Greet");
    EXPECT_EQ(project.GetCodeManager().GetFunctionCodes().Get(3).GetReturnTypeName(), "bool");
    // The same project compiles a second fixture, and its first global is compared by its raw name
    // bytes.
    ASSERT_TRUE(project.Compile(filesystem::FromOsPath((scripts / "mood").string())))
        << project.GetErrorText();
    EXPECT_EQ(project.GetCodeManager().GetGlobalObjectCodes().Get(0).GetName(), "\x8B\x43\x95\xAA");
}

}  // namespace
}  // namespace zibocompiler
