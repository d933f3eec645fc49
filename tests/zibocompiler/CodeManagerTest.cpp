/*
 * Tests the code generator by compiling small source texts through CProject and comparing the
 * resulting code list, as (opcode, operand) pairs, with expected lists, and by checking the shared
 * string, label and function tables. Each helper builds a fresh project, so every case starts with
 * empty tables. A vector of texts is compiled as one program of several files, which is how label
 * numbering and string sharing across files are checked. Failing compiles are checked by their
 * joined error text and by the code list being left empty.
 */
#include "zibocompiler/CodeManager.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/Project.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zibocompiler {
namespace {

using Codes = std::vector<std::pair<int32_t, int32_t>>;

// Fills the single conversion in format with value; snprintf cuts off any result longer than 511
// characters, which is room enough for the short error formats used here.
std::string Format(const char* format, const char* value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Flattens the project's code list into pairs in emission order, so a whole program compares with
// one EXPECT_EQ and a mismatch prints every pair.
Codes BinaryCodes(const CProject& project)
{
    Codes codes;
    const CBCodeManager& bcodes = project.GetCodeManager().GetBCodes();
    for (size_t i = 0; i < bcodes.GetCount(); ++i) {
        codes.emplace_back(bcodes.Get(i).GetOpcode(), bcodes.Get(i).GetOperand());
    }
    return codes;
}

// EXPECT rather than ASSERT, so a failed compile still returns its codes and the caller's message
// names the source that failed.
Codes Compile(const std::vector<std::string>& sources)
{
    CProject project;
    EXPECT_TRUE(project.CompileTexts(sources)) << project.GetErrorText();
    return BinaryCodes(project);
}

Codes Compile(const std::string& source)
{
    return Compile(std::vector<std::string>{source});
}

// The messages of a compile that must fail.
std::string Errors(const std::string& source)
{
    // A fresh project on each call keeps the errors of earlier cases out of the returned text.
    CProject project;
    EXPECT_FALSE(project.CompileTexts({source})) << source;
    EXPECT_EQ(project.GetCodeManager().GetBCodes().GetCount(), 0u);
    return project.GetErrorText();
}

// Float constants are stored as their raw bits in the int32 operand, so expected values are built
// the same way instead of hard-coding the bits.
int32_t FloatBits(float value)
{
    return std::bit_cast<int32_t>(value);
}

TEST(CodeManagerTest, SmallFunctions)
{
    struct SCase {
        const char* source;
        Codes codes;
    };
    // Each function opens with {0, n} and closes with {1, n}, n being its index; integers are
    // operands of 9, floats of 10. Worked cases: 99999999999 is clamped to 2147483647, 0xFFFFFFFF
    // wraps to -1, and -2 is the constant 2 followed by a separate {12, 0}. A global named true or
    // g is used in place of the literal or the function of that name, giving {4, 0}. A call may
    // name a function defined later in the file, here function 1 through {7, 1}.
    const SCase cases[] = {
        {"f(){}", {{0, 0}, {1, 0}}},
        {"f(){ 7; }", {{0, 0}, {9, 7}, {11, 0}, {1, 0}}},
        {"int g; f(){ g = 5; }", {{0, 0}, {4, 0}, {9, 5}, {8, 0}, {11, 0}, {1, 0}}},
        {"f(){ -2; }", {{0, 0}, {9, 2}, {12, 0}, {11, 0}, {1, 0}}},
        {"f(){ 1.5; }", {{0, 0}, {10, FloatBits(1.5f)}, {11, 0}, {1, 0}}},
        {"f(){ 2f; }", {{0, 0}, {10, FloatBits(2.0f)}, {11, 0}, {1, 0}}},
        {"f(){ 0x1F; 0b101; 0xFFFFFFFF; }",
         {{0, 0}, {9, 31}, {11, 0}, {9, 5}, {11, 0}, {9, -1}, {11, 0}, {1, 0}}},
        {"f(){ 99999999999; }", {{0, 0}, {9, 2147483647}, {11, 0}, {1, 0}}},
        {"f(){ true; false; }", {{0, 0}, {9, 1}, {11, 0}, {9, 0}, {11, 0}, {1, 0}}},
        {"int true; f(){ true; }", {{0, 0}, {4, 0}, {11, 0}, {1, 0}}},
        {"int g; g(){ g; }", {{0, 0}, {4, 0}, {11, 0}, {1, 0}}},
        {"f(){ g(); } int g(){ return 3; }",
         {{0, 0}, {7, 1}, {3, 0}, {11, 0}, {1, 0}, {0, 1}, {9, 3}, {23, 0}, {1, 1}}},
        {"f(){ return; ; }", {{0, 0}, {23, 0}, {1, 0}}},
        {"f(){ { 1; } }", {{0, 0}, {9, 1}, {11, 0}, {1, 0}}},
        {"string s; f(){ s = @Talk(\"hi\"); }",
         {{0, 0}, {4, 0}, {6, 0}, {2, 1}, {8, 0}, {11, 0}, {1, 0}}},
        {"f(){ 1 == 2; 1 != 2; 1 < 2; 1 > 2; 1 <= 2; 1 >= 2; }",
         {{0, 0}, {9, 1},  {9, 2},  {13, 0}, {11, 0}, {9, 1},  {9, 2},  {14, 0}, {11, 0},
          {9, 1}, {9, 2},  {15, 0}, {11, 0}, {9, 1},  {9, 2},  {16, 0}, {11, 0}, {9, 1},
          {9, 2}, {17, 0}, {11, 0}, {9, 1},  {9, 2},  {18, 0}, {11, 0}, {1, 0}}},
    };
    // Each case compiles in its own project, so function indexes start at 0 every time.
    for (const SCase& c : cases) EXPECT_EQ(Compile(c.source), c.codes) << c.source;
}

TEST(CodeManagerTest, IfElseShape)
{
    // Two if statements of an earlier file take labels 0 to 3, so this one gets 4 and 5.
    Codes all = Compile(std::vector<std::string>{"int g; e(){ if (g) ; if (g) ; }",
                                                 "f(){ if (g == 1) g = 2; else g = 3; }"});
    // The first file yields 10 codes: begin, then for each if {4, 0}, a false jump, a jump and the
    // finish label, then end. This function therefore starts at index 10 and fills the 17 codes
    // that follow.
    ASSERT_EQ(all.size(), 27u);
    Codes codes(all.begin() + 10, all.end());
    // Jump operands are absolute indexes into the whole code list, not label numbers: the false
    // jump at 14 names index 20, where label 4 sits, and the jump at 19 names index 25, label 5.
    const Codes expected = {
        {0, 1},                              // 10 FunctionBegin
        {4, 0},   {9, 1}, {13, 0},           // 11-13 g == 1
        {19, 20},                            // 14 false: to the else label
        {4, 0},   {9, 2}, {8, 0},  {11, 0},  // 15-18 then: g = 2
        {20, 25},                            // 19 to the finish label
        {22, 4},                             // 20 else label 4
        {4, 0},   {9, 3}, {8, 0},  {11, 0},  // 21-24 else: g = 3
        {21, 5},                             // 25 finish label 5
        {1, 1},                              // 26 FunctionEnd
    };
    EXPECT_EQ(codes, expected);

    // Without an else part the condition jumps to the finish label.
    EXPECT_EQ(Compile("int g; f(){ if (g) ; }"),
              (Codes{{0, 0}, {4, 0}, {19, 4}, {20, 4}, {21, 1}, {1, 0}}));
}

TEST(CodeManagerTest, StringConstantsAreShared)
{
    CProject project;
    ASSERT_TRUE(project.CompileTexts({"f(){ \"a\"; \"b\"; \"a\"; }", "g(){ \"b\"; \"c\"; }"}));
    const CConstStringManager& strings = project.GetCodeManager().GetConstStrings();
    // Strings are pooled by first appearance across all files, so "b" in the second file reuses
    // index 1 and only "c" is new; each use emits {6, index}.
    ASSERT_EQ(strings.GetCount(), 3u);
    EXPECT_EQ(strings.Get(0), "a");
    EXPECT_EQ(strings.Get(1), "b");
    EXPECT_EQ(strings.Get(2), "c");
    EXPECT_EQ(BinaryCodes(project), (Codes{{0, 0},
                                           {6, 0},
                                           {11, 0},
                                           {6, 1},
                                           {11, 0},
                                           {6, 0},
                                           {11, 0},
                                           {1, 0},
                                           {0, 1},
                                           {6, 1},
                                           {11, 0},
                                           {6, 2},
                                           {11, 0},
                                           {1, 1}}));
}

TEST(CodeManagerTest, IfStatementsInTwoFilesGetDistinctLabels)
{
    CProject project;
    ASSERT_TRUE(project.CompileTexts({"int a; f(){ if (a) ; else ; }", "g(){ if (a) ; }"}))
        << project.GetErrorText();
    const CLabelManager& labels = project.GetCodeManager().GetLabels();
    // The first file places both of its labels, 0 for else and 1 for finish. The second file gets
    // 2 and 3 but, having no else, places only 3, so three labels exist and label 2 is not found.
    EXPECT_EQ(labels.GetCount(), 3u);
    EXPECT_GE(labels.Find(0), 0);
    EXPECT_GE(labels.Find(1), 0);
    EXPECT_GE(labels.Find(3), 0);
    const CFunctionCodeManager& functions = project.GetCodeManager().GetFunctionCodes();
    EXPECT_EQ(functions.Get(0).GetEntryAddress(), 0);
    // f takes seven codes (begin, condition, false jump, jump, else label, finish label, end), so
    // g's begin lands at index 7; f, which declares no return type, reports void.
    EXPECT_EQ(functions.Get(1).GetEntryAddress(), 7);
    EXPECT_EQ(functions.Get(0).GetReturnTypeName(), "void");
}

TEST(CodeManagerTest, Failures)
{
    struct SCase {
        const char* source;
        std::string errors;
    };
    // Each expected text is the specific message followed by the messages of the enclosing steps
    // that failed because of it, in that order. An unknown system function, or one spelled with
    // the wrong letter case, fails with only the general binary-code message. 0x100000000 is
    // rejected outright, while the decimal overflow in SmallFunctions is clamped.
    const SCase cases[] = {
        {"f(){ +2; }", Format(kUnimplementedUnary, "+") + kBinaryCodeFailed},
        {"int a; f(){ a + 1; }", Format(kUnimplementedBinary, "+") + kBinaryCodeFailed},
        {"int a; f(){ a && 1; }", Format(kUnimplementedBinary, "&&") + kBinaryCodeFailed},
        {"int a; f(){ a += 1; }", Format(kUnimplementedBinary, "+=") + kBinaryCodeFailed},
        {"f(){ while (1) ; }", Format(kUndefinedStatement, "WhileStatementBegin") +
                                   kFunctionBlockFailed + kFunctionCompileFailed},
        {"f(){ for (;;) ; }", Format(kUndefinedStatement, "ForStatementBegin") +
                                  kFunctionBlockFailed + kFunctionCompileFailed},
        {"f(){ int a; }", Format(kUndefinedStatement, "ObjectDeclarationBegin") +
                              kFunctionBlockFailed + kFunctionCompileFailed},
        {"f(){ break; }", Format(kUndefinedStatement, "BreakStatementBegin") +
                              kFunctionBlockFailed + kFunctionCompileFailed},
        {"f(){ x; }", Format(kUndefinedLocalObject, "x") + kBinaryCodeFailed},
        {"f(){ @Dance(); }", kBinaryCodeFailed},
        {"f(){ @talk(\"x\"); }", kBinaryCodeFailed},
        {"int g; f(){ g(); }", Format(kCalleeNotFunction, "g") + kBinaryCodeFailed},
        {"f(){ true(); }", Format(kCalleeNotFunction, "true") + kBinaryCodeFailed},
        {"f(){ f()(); }", std::string(kCalleeNotName) + kEmitVCodeFailed},
        {"f(){ 0x100000000; }", Format(kIntegerTooLarge, "0x100000000") + kBinaryCodeFailed},
        {"ref int f(){}", kFunctionCompileFailed},
        {"Thing f(){}", kFunctionCompileFailed},
    };
    for (const SCase& c : cases) EXPECT_EQ(Errors(c.source), c.errors) << c.source;
}

TEST(CodeManagerTest, SystemFunctionNumbers)
{
    const char* const names[] = {"WaitTalk",          "Talk",
                                 "GetNumofWord",      "GetWordPart",
                                 "IsExistWordBase",   "IsExistWordReading",
                                 "LoadMotion",        "ChangeMotion",
                                 "WaitMotion",        "LookAtMe",
                                 "SetCharaPos",       "SetCharaAngle",
                                 "GetPlayerDistance", "LoadChara",
                                 "LoadField",         "SetCameraPos",
                                 "SetCameraAngle",    "GetRandF",
                                 "SetLightAngle"};
    // Names are listed in system-function number order, 0 to 18. Each call with no arguments
    // compiles to four codes, with the call at index 1 carrying its number as {2, number}.
    for (int32_t number = 0; number < 19; ++number) {
        Codes codes = Compile(std::string("f(){ @") + names[number] + "(); }");
        ASSERT_EQ(codes.size(), 4u);
        EXPECT_EQ(codes[1], (std::pair<int32_t, int32_t>{2, number})) << names[number];
    }
}

TEST(CodeManagerTest, DuplicateNamesAcrossFilesFailWithoutMessage)
{
    CProject project;
    // One project is reused. A global declared twice across files fails with an empty error text,
    // and so does a repeated function. A global and a function may share a name, and that last
    // compile succeeds after the two failures.
    EXPECT_FALSE(project.CompileTexts({"int a;", "float a;"}));
    EXPECT_EQ(project.GetErrorText(), "");
    EXPECT_FALSE(project.CompileTexts({"f(){}", "f(){}"}));
    EXPECT_EQ(project.GetErrorText(), "");
    EXPECT_TRUE(project.CompileTexts({"int a;", "a(){}"}));
}

}  // namespace
}  // namespace zibocompiler
