// "zibo": compiles a character script folder and lists its binary codes and constant strings,
// or runs one of its event functions with every system call answered by a plain result.
#include "ToolCommand.h"

#include "zibovm/SystemCallHost.h"
#include "zibovm/ZiboVM.h"

#include "zibocode/SystemFunction.h"
#include "zibocompiler/Project.h"

#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zibocode::ESystemValueType;

// Step budget handed to vm.Run; a script that uses it all up still exits with code 0 and only
// reports that it was stopped.
constexpr uint64_t kRunSteps = 10000;

// Prints each call with its arguments as read, then answers 1, 0.0 or "".
class CPrintingHost : public zibovm::ISystemCallHost {
public:
    // If any argument cannot be popped, the call returns Failed before anything is printed or
    // pushed, so a partial line never appears.
    zibovm::ESystemCallResult OnSystemCall(zibovm::CZiboVM& vm,
                                           const zibocode::SSystemFunction& function) override
    {
        std::vector<std::string> arguments(function.arguments.size());
        // Pops from the last declared argument down to the first, storing each at its own index,
        // so the printed line keeps declaration order; with three arguments i runs 2, 1, 0, and
        // with none the body never runs.
        for (size_t i = arguments.size(); i-- > 0;) {
            char buffer[64];
            switch (function.arguments[i]) {
                case ESystemValueType::Int: {
                    int32_t value = 0;
                    if (!vm.PopInt(value)) return zibovm::ESystemCallResult::Failed;
                    arguments[i] = std::to_string(value);
                    break;
                }
                case ESystemValueType::Float: {
                    float value = 0.0f;
                    if (!vm.PopFloat(value)) return zibovm::ESystemCallResult::Failed;
                    std::snprintf(buffer, sizeof buffer, "%.6f", value);
                    arguments[i] = buffer;
                    break;
                }
                case ESystemValueType::String: {
                    std::string value;
                    if (!vm.PopString(value)) return zibovm::ESystemCallResult::Failed;
                    // Script strings are CP932 and are turned into UTF-8 only for printing.
                    arguments[i] = text::Cp932ToUtf8(value);
                    break;
                }
            }
        }
        std::string line = "call " + std::string(function.name);
        for (const std::string& argument : arguments) line += " " + argument;
        std::printf("%s\n", line.c_str());
        // The answer pushed follows the declared result type, so the script reads a value of the
        // kind it expects; any other result type pushes nothing.
        switch (function.result) {
            case ESystemValueType::Int:
                vm.PushInt(1);
                break;
            case ESystemValueType::Float:
                vm.PushFloat(0.0f);
                break;
            case ESystemValueType::String:
                vm.PushString("");
                break;
        }
        return zibovm::ESystemCallResult::Completed;
    }
};

void PrintProgram(const zibocompiler::CCodeManager& code)
{
    const zibocode::CBCodeManager& bcodes = code.GetBCodes();
    // One line per binary code, in the form "address opcode operand", followed by the
    // constant-string table by index.
    for (size_t address = 0; address < bcodes.GetCount(); ++address) {
        std::printf("%zu %d %d\n", address, bcodes.Get(address).GetOpcode(),
                    bcodes.Get(address).GetOperand());
    }
    const zibocode::CConstStringManager& strings = code.GetConstStrings();
    for (size_t index = 0; index < strings.GetCount(); ++index) {
        std::printf("string %zu %s\n", index, text::Cp932ToUtf8(strings.Get(index)).c_str());
    }
}

int RunEvent(const zibocompiler::CCodeManager& code, const std::string& event)
{
    zibovm::CZiboVM vm;
    if (!vm.Load(code)) {
        std::fprintf(stderr, "zibo: the program does not load\n");
        return 1;
    }
    // The event name arrives as UTF-8 and is converted to CP932 before lookup, the same encoding
    // the host decodes script strings from.
    if (!vm.Call(text::Utf8ToCp932(event))) {
        std::fprintf(stderr, "zibo: no function %s\n", event.c_str());
        return 1;
    }
    CPrintingHost host;
    // Idle means the event function returned; reaching the step limit also counts as success, and
    // any other result is a failure reported with the program counter.
    switch (vm.Run(host, kRunSteps)) {
        case zibovm::ERunResult::Idle:
            std::printf("return\n");
            return 0;
        case zibovm::ERunResult::StepLimit:
            std::printf("stopped after %llu steps\n", static_cast<unsigned long long>(kRunSteps));
            return 0;
        default:
            std::fprintf(stderr, "zibo: the script failed at code %d\n", vm.GetProgramCounter());
            return 1;
    }
}

int RunZibo(int argc, char** argv)
{
    // Accepted forms: "zibo F" lists the program, "zibo F --run" runs Start, "zibo F --run OnTalk"
    // gives argc 4 and runs OnTalk; a third word other than --run, or more than four words, prints
    // the usage and returns 2.
    bool run = argc >= 3 && std::strcmp(argv[2], "--run") == 0;
    if (argc < 2 || (argc >= 3 && !run) || argc > 4) {
        std::fprintf(stderr, "usage: orrimo-tool zibo FOLDER [--run [EVENT]]\n");
        return 2;
    }
    // The compiler writes its messages to the trace output (standard error) itself.
    zibocompiler::CProject project;
    // A failed compile returns 1 without a message of its own.
    if (!project.Compile(filesystem::FromOsPath(argv[1]))) return 1;
    if (!run) {
        PrintProgram(project.GetCodeManager());
        return 0;
    }
    return RunEvent(project.GetCodeManager(), argc == 4 ? argv[3] : "Start");
}

// Built during static initialisation, which adds "zibo" to the list returned by GetToolCommands.
const CToolCommandRegistration registration({"zibo", "FOLDER [--run [EVENT]]", &RunZibo});

}  // namespace
