/*
 * Compiles script text or script folders with CProject, loads the resulting codes into CZiboVM and
 * drives the machine. Call selects an event function, and Run steps the machine with a host that
 * receives each system call. The tests then read globals, the value stack, the program counter and
 * error texts. CRecordingHost pops a call's arguments, logs them as text and pushes a queued or
 * default result. It can also answer Pending, so that the test supplies the result itself and
 * calls CompleteSystemCall before running on. Some tests patch the binary codes in place, and one
 * drives the machine from two threads.
 */
#include "zibovm/ZiboVM.h"

#include "zibovm/SystemCallHost.h"

#include "zibocode/ZiboMessages.h"
#include "zibocompiler/Project.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zibovm {
namespace {

using zibocompiler::CProject;
using zibocompiler::ESystemValueType;
using zibocompiler::SSystemFunction;

// Only the field that matches the function's result type is pushed. The helpers below zero the
// other fields.
struct SResult {
    int32_t intValue = 1;
    float floatValue = 0.0f;
    std::string stringValue;  // code page 932
};

SResult IntResult(int32_t value)
{
    return {value, 0.0f, ""};
}
SResult FloatResult(float value)
{
    return {0, value, ""};
}
SResult StringResult(const std::string& value)
{
    return {0, 0.0f, value};
}

// Records every system call as "Name arg ..." (UTF-8) and answers with queued results, or 1,
// 0.0 or "" by the function's result type. Calls named in `pending` are left to the test.
class CRecordingHost : public ISystemCallHost {
public:
    ESystemCallResult OnSystemCall(CZiboVM& vm, const SSystemFunction& function) override
    {
        std::string name(function.name);
        // Checked before any argument is popped, so a pending call leaves its arguments on the
        // stack for the test. MainThreadPerformsPendingCalls pops the angle itself for this
        // reason.
        if (pending.count(name) != 0) return ESystemCallResult::Pending;
        std::vector<std::string> arguments(function.arguments.size());
        // The last argument is on top of the stack, so popping from the last index down fills the
        // arguments in source order. A failed pop fails the whole call.
        for (size_t i = arguments.size(); i-- > 0;) {
            char buffer[64];
            switch (function.arguments[i]) {
                case ESystemValueType::Int: {
                    int32_t value = 0;
                    if (!vm.PopInt(value)) return ESystemCallResult::Failed;
                    arguments[i] = std::to_string(value);
                    break;
                }
                case ESystemValueType::Float: {
                    float value = 0.0f;
                    if (!vm.PopFloat(value)) return ESystemCallResult::Failed;
                    std::snprintf(buffer, sizeof buffer, "%g", value);
                    arguments[i] = buffer;
                    break;
                }
                case ESystemValueType::String: {
                    std::string value;
                    if (!vm.PopString(value)) return ESystemCallResult::Failed;
                    // Script strings are code page 932 bytes. Converting them lets expected call
                    // lines be written as UTF-8 literals.
                    arguments[i] = text::Cp932ToUtf8(value);
                    break;
                }
            }
        }
        std::string line = name;
        for (const std::string& argument : arguments) line += " " + argument;
        calls.push_back(line);

        SResult result;
        auto queued = results.find(name);
        // Each queued result is used once, front first. A missing or used-up queue leaves the
        // default SResult.
        if (queued != results.end() && !queued->second.empty()) {
            result = queued->second.front();
            queued->second.pop_front();
        }
        switch (function.result) {
            case ESystemValueType::Int:
                vm.PushInt(result.intValue);
                break;
            case ESystemValueType::Float:
                vm.PushFloat(result.floatValue);
                break;
            case ESystemValueType::String:
                vm.PushString(result.stringValue);
                break;
        }
        return ESystemCallResult::Completed;
    }

    // One line per completed call, in call order. Pending calls return before they are logged.
    std::vector<std::string> calls;
    std::map<std::string, std::deque<SResult>> results;
    // Names that are answered with Pending every time they are called.
    std::set<std::string> pending;
};

// A compiled program and a machine loaded with it.
struct SMachine {
    CProject project;
    CZiboVM vm;

    bool Load(const std::vector<std::string>& sources)
    {
        // Returns false if either the compile or the load fails. Calling Load again compiles a new
        // program into the same project and machine, as FailuresLeaveTheMachineUnchanged does.
        if (!project.CompileTexts(sources)) return false;
        return vm.Load(project.GetCodeManager());
    }
    bool LoadFolder(const std::string& name)
    {
        std::filesystem::path folder = std::filesystem::path(ORRIMO_TESTS_SOURCE_FOLDER) /
                                       "zibocompiler" / "scripts" / name;
        if (!project.Compile(filesystem::FromOsPath(folder.string()))) return false;
        return vm.Load(project.GetCodeManager());
    }
    const CVMObject& Global(const std::string& name) const
    {
        // Looks the global up by name in the machine's object table. Callers pass names that the
        // loaded program declares.
        return vm.GetObjects().Get(static_cast<size_t>(vm.GetObjects().Find(name)));
    }
    // The binary codes, patched by tests that need codes no compiler writes.
    zibocompiler::CBCodeManager& Codes()
    {
        return const_cast<zibocompiler::CBCodeManager&>(project.GetCodeManager().GetBCodes());
    }
};

std::string Format(const char* format, int value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Renders a global for comparison. Integers print in decimal, floats with %g so 1.0 shows as "1",
// and strings in quotes so an empty one shows as two quote marks.
std::string Describe(const CVMObject& object)
{
    char buffer[64];
    switch (object.type) {
        case kVMObjectInt:
            return std::to_string(object.intValue);
        case kVMObjectFloat:
            std::snprintf(buffer, sizeof buffer, "%g", object.floatValue);
            return buffer;
        case kVMObjectString:
            return "\"" + object.stringValue + "\"";
        default:
            return "unknown";
    }
}

TEST(ZiboVMTest, ValuesAreNeverConverted)
{
    struct SCase {
        const char* source;
        const char* global;
        const char* value;
    };
    // Each case runs on a fresh machine, so globals start at 0, 0.0 or empty. An assignment
    // between different types leaves the target unchanged, so "f = 1" leaves f at 0. Conditions
    // treat the empty string, 0 and 0.0 as false, and "0" and -0.5 as true. The comparison rows
    // fix what mixed-type operands give.
    const SCase cases[] = {
        {"float f; Start(){ f = 1; }", "f", "0"},
        {"float f; Start(){ f = 1.0; }", "f", "1"},
        {"float f; int i; Start(){ f = 2.5; i = f; }", "i", "0"},
        {"float f; int i; Start(){ i = 3; f = i; }", "f", "0"},
        {"int a; int b; Start(){ a = 7; b = a; }", "b", "7"},
        {"int a; int b; Start(){ a = b = 4; }", "a", "4"},
        {"string s; Start(){ s = 5; }", "s", "\"\""},
        {"int i; Start(){ i = \"12\"; }", "i", "0"},
        {"string s; string t; Start(){ s = \"x\"; t = s; }", "t", "\"x\""},
        {"bool b; Start(){ b = true; }", "b", "1"},
        {"float f; Start(){ f = -1.5e2; }", "f", "-150"},
        {"int r; Start(){ r = 1 == 1.0; }", "r", "0"},
        {"int r; Start(){ r = 1.0 == 1; }", "r", "0"},
        {"int r; Start(){ r = 0 == 0.5; }", "r", "1"},
        {"int r; Start(){ r = \"a\" < \"b\"; }", "r", "1"},
        {"int r; Start(){ r = \"b\" < \"a\"; }", "r", "0"},
        {"int r; Start(){ r = \"ab\" > \"a\"; }", "r", "1"},
        {"int r; Start(){ r = \"\x82\xA0\" > \"z\"; }", "r", "1"},  // bytes compare unsigned
        {"int r; Start(){ r = \"1\" == 1; }", "r", "0"},
        {"int r; Start(){ r = -3 < -2; }", "r", "1"},
        {"int r; Start(){ r = 2 >= 2; }", "r", "1"},
        {"int r; Start(){ r = 2 <= 1; }", "r", "0"},
        {"int r; Start(){ r = 1.5 != 1.5; }", "r", "0"},
        {"int r; Start(){ r = -0x80000000; }", "r", "-2147483648"},
        {"string s; Start(){ s = -\"abc\"; }", "s", "\"abc\""},
        {"float f; Start(){ f = -(-2.5); }", "f", "2.5"},
        {"int r; string s; Start(){ if (s) r = 2; else r = 3; }", "r", "3"},
        {"int r; Start(){ if (\"0\") r = 2; else r = 3; }", "r", "2"},
        {"int r; Start(){ if (0.0) r = 2; else r = 3; }", "r", "3"},
        {"int r; Start(){ if (-0.5) r = 2; else r = 3; }", "r", "2"},
        {"int r; Start(){ if (0) r = 2; }", "r", "0"},
        {"int r; Start(){ r = 9; if (1) { if (0) r = 1; else { r = 2; } } else r = 3; }", "r", "2"},
        {"int r; int g; int G(){ g = 6; return g; } Start(){ r = G(); }", "r", "6"},
        {"int r; V(){ } Start(){ r = V(); }", "r", "0"},
        {"int r; V(){ return; } Start(){ r = 5; r = V(); }", "r", "0"},
    };
    for (const SCase& c : cases) {
        SMachine machine;
        ASSERT_TRUE(machine.Load({c.source})) << c.source << machine.project.GetErrorText();
        CRecordingHost host;
        ASSERT_TRUE(machine.vm.Call("Start"));
        EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle) << c.source;
        EXPECT_EQ(Describe(machine.Global(c.global)), c.value) << c.source;
    }
}

TEST(ZiboVMTest, NaNComparesEqualAndIsFalse)
{
    SMachine machine;
    ASSERT_TRUE(
        machine.Load({"int eq; int ne; int lt; int cond; Start(){ eq = 1.5 == 1.5; "
                      "ne = 1.5 != 1.5; lt = 1.5 <= 1.5; if (1.5) cond = 1; }"}));
    zibocompiler::CBCodeManager& codes = machine.Codes();
    // Operands are 32-bit integers, so the NaN's bit pattern is stored. Every float literal in
    // Start becomes NaN.
    int32_t nan = std::bit_cast<int32_t>(std::nanf(""));
    for (size_t i = 0; i < codes.GetCount(); ++i) {
        if (codes.Get(i).GetOpcode() == zibocompiler::kBCodePushFloat) codes.Get(i).SetOperand(nan);
    }
    CRecordingHost host;
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(machine.Global("eq").intValue, 1);
    EXPECT_EQ(machine.Global("ne").intValue, 0);
    EXPECT_EQ(machine.Global("lt").intValue, 0);
    EXPECT_EQ(machine.Global("cond").intValue, 0);
}

TEST(ZiboVMTest, FunctionResultsOnTheStack)
{
    SMachine machine;
    ASSERT_TRUE(machine.Load({"int g(){} v(){} int five(){ return 5; }"}));
    CRecordingHost host;
    // A void function that ends without "return" leaves the integer 0.
    ASSERT_TRUE(machine.vm.Call("v"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    ASSERT_EQ(machine.vm.GetStack().GetCount(), 1u);
    EXPECT_EQ(machine.vm.GetStack().FromTop(0).type, kVMStackInt);
    EXPECT_EQ(machine.vm.GetStack().FromTop(0).intValue, 0);
    // After the event function finishes, the machine yields with the counter at -1, ready for the
    // next Call.
    EXPECT_TRUE(machine.vm.IsYielding());
    EXPECT_EQ(machine.vm.GetProgramCounter(), -1);
    // An int function that ends the same way leaves nothing; the next event function starts
    // on an empty stack.
    ASSERT_TRUE(machine.vm.Call("g"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(machine.vm.GetStack().GetCount(), 0u);
    // What an event function returns stays for the host to read.
    ASSERT_TRUE(machine.vm.Call("five"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    int32_t value = 0;
    EXPECT_TRUE(machine.vm.PopInt(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(machine.vm.PopInt(value));
}

TEST(ZiboVMTest, FailuresLeaveTheMachineUnchanged)
{
    SMachine machine;
    ASSERT_TRUE(machine.Load({"int g(){} PopEmpty(){ g(); } AssignLiteral(){ 1 = 2; }"}));
    CRecordingHost host;

    // g leaves nothing, so the statement's Pop finds an empty stack.
    ASSERT_TRUE(machine.vm.Call("PopEmpty"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Failed);
    EXPECT_EQ(machine.vm.GetErrorText(), zibocompiler::kPopError);

    // Loading again replaces the program. Both literal operands are pushed before the assignment
    // to a literal fails. The failed machine then refuses to step and keeps its counter, stack and
    // call depth.
    ASSERT_TRUE(machine.Load({"AssignLiteral(){ 1 = 2; }"}));
    ASSERT_TRUE(machine.vm.Call("AssignLiteral"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Failed);
    int32_t counter = machine.vm.GetProgramCounter();
    EXPECT_EQ(machine.vm.GetStack().GetCount(), 2u);
    EXPECT_FALSE(machine.vm.Step());
    EXPECT_EQ(machine.vm.GetProgramCounter(), counter);
    EXPECT_EQ(machine.vm.GetStack().GetCount(), 2u);
    EXPECT_EQ(machine.vm.GetCallDepth(), 1u);
}

TEST(ZiboVMTest, UnknownOpcodeAndIdleMachine)
{
    SMachine machine;
    ASSERT_TRUE(machine.Load({"Start(){ 1; }"}));
    EXPECT_FALSE(machine.vm.Step());  // idle: the counter is -1
    EXPECT_FALSE(machine.vm.CompleteSystemCall());
    EXPECT_EQ(machine.vm.GetPendingSystemCall(), -1);
    EXPECT_FALSE(machine.vm.Call("Missing"));
    // Opcode 99 replaces code 1. One Step succeeds, and the next fails on code 1 and leaves the
    // counter there.
    machine.Codes().Get(1) = zibocompiler::CBCode(99, 0);
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_TRUE(machine.vm.Step());
    EXPECT_FALSE(machine.vm.Step());
    EXPECT_EQ(machine.vm.GetErrorText(), Format(zibocompiler::kUndefinedBCode, 99));
    EXPECT_EQ(machine.vm.GetProgramCounter(), 1);

    CZiboVM unloaded;
    EXPECT_FALSE(unloaded.Call("Start"));
    EXPECT_FALSE(unloaded.Step());
}

TEST(ZiboVMTest, RunawayScriptsFailTheStep)
{
    struct SCase {
        std::string source;
        std::string message;
    };
    // Calls that double at each level: 2^21 calls without any system call.
    std::string doubling = "L21(){}";
    // L0 calls L1 twice, and so on until L20 calls L21 twice, giving 21 doubling levels.
    for (int level = 20; level >= 0; --level) {
        std::string next = "L" + std::to_string(level + 1);
        doubling += " L" + std::to_string(level) + "(){ " + next + "(); " + next + "(); }";
    }
    // A void function that returns a value leaves one extra value per call.
    std::string growing = "void Leak(){ return 1; } M14(){";
    for (int i = 0; i < 8; ++i) growing += " Leak();";
    growing += " }";
    // M0 to M13 double the same way into 2^14 calls of M14. Each of those calls Leak eight times,
    // so up to 2^17 values pile up.
    for (int level = 13; level >= 0; --level) {
        std::string next = "M" + std::to_string(level + 1);
        growing += " M" + std::to_string(level) + "(){ " + next + "(); " + next + "(); }";
    }
    // The three cases trip the call depth limit, the limit on steps between yields and the stack
    // size limit. Each expected message carries its limit.
    const SCase cases[] = {
        {"Start(){ Start(); }", Format(zibocompiler::kCallTooDeep, CZiboVM::kMaxCallDepth)},
        {doubling + " Start(){ L0(); }",
         Format(zibocompiler::kTooManySteps, CZiboVM::kMaxStepsBetweenYields)},
        {growing + " Start(){ M0(); }",
         Format(zibocompiler::kStackOverflow, CZiboVM::kMaxStackSize)},
    };
    for (const SCase& c : cases) {
        SMachine machine;
        ASSERT_TRUE(machine.Load({c.source})) << machine.project.GetErrorText();
        CRecordingHost host;
        ASSERT_TRUE(machine.vm.Call("Start"));
        EXPECT_EQ(machine.vm.Run(host), ERunResult::Failed);
        EXPECT_EQ(machine.vm.GetErrorText(), c.message);
    }
}

TEST(ZiboVMTest, SystemCallsTakeTheirArgumentsAsRead)
{
    SMachine machine;
    ASSERT_TRUE(
        machine.Load({"float f; string s; int i; Start(){ f = 2.5; s = \"txt\"; i = 4; "
                      "@SetCharaPos(1, 2, 3); @SetCharaPos(f, -f, 0.25); "
                      "@LoadMotion(s, i, s); @Talk(f); @LookAtMe(\"1\"); "
                      "i = @GetNumofWord(); s = @WaitTalk(); f = @GetRandF(); }"}));
    CRecordingHost host;
    // Arguments are not converted either. Int literals given to SetCharaPos arrive as 0, the float
    // given to Talk arrives empty, and the string "1" given to LookAtMe arrives as 0. Arguments of
    // the matching type arrive as written.
    host.results["GetNumofWord"] = {IntResult(7)};
    host.results["WaitTalk"] = {StringResult("heard")};
    host.results["GetRandF"] = {FloatResult(0.75f)};
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    const std::vector<std::string> expected = {
        "SetCharaPos 0 0 0", "SetCharaPos 2.5 -2.5 0.25",
        "LoadMotion txt  0", "Talk ",
        "LookAtMe 0",        "GetNumofWord",
        "WaitTalk",          "GetRandF",
    };
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(machine.Global("i").intValue, 7);
    EXPECT_EQ(machine.Global("s").stringValue, "heard");
    EXPECT_EQ(machine.Global("f").floatValue, 0.75f);
}

TEST(ZiboVMTest, GreetingScript)
{
    SMachine machine;
    ASSERT_TRUE(machine.LoadFolder("greeting")) << machine.project.GetErrorText();
    CRecordingHost host;
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    // No result is queued yet, so every call during Start gets a default answer.
    const std::vector<std::string> start = {
        "LoadMotion idle idle.vmd 1", "ChangeMotion idle",  "LookAtMe 1",
        "SetCharaPos 0 0 1.5",        "SetCharaAngle -180", "Talk はじめまして",
        "Talk また会ったね",
    };
    EXPECT_EQ(host.calls, start);

    struct SCase {
        const char* event;
        const char* function;
        SResult result;
        std::vector<std::string> calls;
    };
    // The machine and host are reused, so globals set by earlier events persist. Each case clears
    // the log and queues a single result for the one function whose answer picks the branch.
    const SCase cases[] = {
        {"OnIdle", "GetPlayerDistance", FloatResult(0.5f), {"GetPlayerDistance", "Talk 近いよ"}},
        {"OnIdle",
         "GetPlayerDistance",
         FloatResult(5.0f),
         {"GetPlayerDistance", "Talk こっちに来て"}},
        {"OnIdle", "GetPlayerDistance", FloatResult(2.0f), {"GetPlayerDistance"}},
        {"OnTalk",
         "IsExistWordBase",
         IntResult(1),
         {"IsExistWordBase こんにちは", "Talk こんにちは！"}},
        {"OnTalk", "IsExistWordBase", IntResult(0), {"IsExistWordBase こんにちは", "Talk え？"}},
    };
    for (const SCase& c : cases) {
        host.calls.clear();
        host.results[c.function] = {c.result};
        ASSERT_TRUE(machine.vm.Call(c.event));
        EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
        EXPECT_EQ(host.calls, c.calls) << c.event;
    }
}

TEST(ZiboVMTest, MoodScript)
{
    SMachine machine;
    ASSERT_TRUE(machine.LoadFolder("mood")) << machine.project.GetErrorText();
    const std::string mood = "\x8B\x43\x95\xAA";
    CRecordingHost host;
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"SetCameraAngle -90", "SetCameraPos 0 0 0",
                                                    "SetLightAngle 45 90", "WaitTalk"}));
    EXPECT_EQ(machine.Global(mood).intValue, -1);

    host.calls.clear();
    // Strings reach globals as the pushed code page 932 bytes, so the name global is compared with
    // raw bytes, while the logged Talk line is UTF-8.
    host.results["WaitTalk"] = {StringResult("\x82\xCB\x82\xB1")};  // "ねこ"
    host.results["IsExistWordReading"] = {IntResult(1)};
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(host.calls.back(), "Talk うれしい");
    EXPECT_EQ(machine.Global(mood).intValue, 1);
    EXPECT_EQ(machine.Global("name").stringValue, "\x82\xCB\x82\xB1");
}

TEST(ZiboVMTest, PendingCallWaitsForTheHost)
{
    SMachine machine;
    ASSERT_TRUE(
        machine.Load({"int r; Start(){ @ChangeMotion(\"walk\"); r = @WaitMotion(); "
                      "@Talk(\"done\"); }"}));
    CRecordingHost host;
    host.pending = {"WaitMotion"};
    ASSERT_TRUE(machine.vm.Call("Start"));
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Pending);
    EXPECT_TRUE(machine.vm.IsYielding());
    EXPECT_EQ(machine.vm.GetPendingSystemCall(), 8);
    // Asked again, the call is still pending and nothing moves.
    int32_t counter = machine.vm.GetProgramCounter();
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Pending);
    EXPECT_EQ(machine.vm.GetProgramCounter(), counter);

    // The test stands in for the host: it pushes the call's int result. CompleteSystemCall then
    // clears the pending number and the yielding flag, so Run continues with the assignment to r.
    EXPECT_TRUE(machine.vm.PushInt(1));
    EXPECT_TRUE(machine.vm.CompleteSystemCall());
    EXPECT_FALSE(machine.vm.IsYielding());
    EXPECT_EQ(machine.vm.GetPendingSystemCall(), -1);
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ChangeMotion walk", "Talk done"}));
    EXPECT_EQ(machine.Global("r").intValue, 1);
}

TEST(ZiboVMTest, StepBudgetOfRun)
{
    SMachine machine;
    ASSERT_TRUE(machine.Load({"int a; Start(){ a = 1; a = 2; }"}));
    CRecordingHost host;
    ASSERT_TRUE(machine.vm.Call("Start"));
    // With a budget of five steps, Run stops with StepLimit after the first assignment. The second
    // Run resumes where it stopped and finishes.
    EXPECT_EQ(machine.vm.Run(host, 5), ERunResult::StepLimit);
    EXPECT_EQ(machine.Global("a").intValue, 1);
    EXPECT_EQ(machine.vm.Run(host), ERunResult::Idle);
    EXPECT_EQ(machine.Global("a").intValue, 2);
}

// The script thread steps the machine; the main thread watches the pending call, performs it
// and hands the machine back, as the character runtime does.
TEST(ZiboVMTest, MainThreadPerformsPendingCalls)
{
    SMachine machine;
    ASSERT_TRUE(
        machine.Load({"float d; int n; Start(){ n = 1; d = @GetPlayerDistance(); "
                      "n = 2; @SetCharaAngle(d); n = 3; }"}));
    CRecordingHost host;
    host.pending = {"GetPlayerDistance", "SetCharaAngle"};
    std::atomic<bool> waiting{false};
    std::atomic<bool> finished{false};
    ASSERT_TRUE(machine.vm.Call("Start"));
    // The script thread runs until a call is pending, raises waiting and spins until the main
    // thread clears it. It then completes the call and runs again, and sets finished once Run
    // returns anything but Pending.
    std::thread script([&] {
        while (machine.vm.Run(host) == ERunResult::Pending) {
            waiting = true;
            while (waiting.load()) std::this_thread::yield();
            machine.vm.CompleteSystemCall();
        }
        finished = true;
    });
    std::vector<int32_t> performed;
    while (!finished.load()) {
        // Read every pass, also while the script thread steps.
        int32_t call = machine.vm.GetPendingSystemCall();
        // The main thread touches the stack only while waiting is set, because the script thread
        // is then spinning and not stepping.
        if (!waiting.load()) {
            std::this_thread::yield();
            continue;
        }
        call = machine.vm.GetPendingSystemCall();
        // For call 12 the test pushes a float result. For the other call it pops the float
        // argument left on the stack, which is the 42 stored in d, and pushes an int result.
        if (call == 12) {
            machine.vm.PushFloat(42.0f);
        } else {
            float angle = 0.0f;
            EXPECT_TRUE(machine.vm.PopFloat(angle));
            EXPECT_EQ(angle, 42.0f);
            machine.vm.PushInt(1);
        }
        performed.push_back(call);
        // Clearing waiting last hands the machine back only after the result is on the stack.
        waiting = false;
    }
    script.join();
    EXPECT_EQ(performed, (std::vector<int32_t>{12, 11}));
    EXPECT_EQ(machine.Global("n").intValue, 3);
    EXPECT_EQ(machine.Global("d").floatValue, 42.0f);
}

}  // namespace
}  // namespace zibovm
