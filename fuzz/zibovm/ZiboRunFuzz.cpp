// Compiles arbitrary bytes as a script and, when that succeeds, runs every function of it as
// an event function with a host that answers every system call. The step budget keeps a
// script that never yields from hanging the run.
#include "zibovm/SystemCallHost.h"
#include "zibovm/ZiboVM.h"

#include "zibocode/SystemFunction.h"
#include "zibocompiler/Project.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using zibocode::ESystemValueType;

// Answers every system call: it pops the declared arguments by type, then pushes a fixed result,
// except that every fourth call returns Pending for the driver to finish.
class CAnsweringHost : public zibovm::ISystemCallHost {
public:
    zibovm::ESystemCallResult OnSystemCall(zibovm::CZiboVM& vm,
                                           const zibocode::SSystemFunction& function) override
    {
        // Arguments are popped in reverse of their declared order, the last one first.
        for (size_t i = function.arguments.size(); i-- > 0;) {
            int32_t intValue;
            float floatValue;
            std::string stringValue;
            bool popped = false;
            switch (function.arguments[i]) {
                case ESystemValueType::Int:
                    popped = vm.PopInt(intValue);
                    break;
                case ESystemValueType::Float:
                    popped = vm.PopFloat(floatValue);
                    break;
                case ESystemValueType::String:
                    popped = vm.PopString(stringValue);
                    break;
            }
            // An argument that cannot be popped fails the whole call before any result is pushed.
            if (!popped) return zibovm::ESystemCallResult::Failed;
        }
        // Every fourth call is left pending once, as a main-thread call would be.
        if (++m_calls % 4 == 0) return zibovm::ESystemCallResult::Pending;
        return Answer(vm, function);
    }

    // Static so that the driver can answer a pending call without the host. It pushes 1, 0.5 or
    // "a" by result type, and nothing for any other result type.
    static zibovm::ESystemCallResult Answer(zibovm::CZiboVM& vm,
                                            const zibocode::SSystemFunction& function)
    {
        switch (function.result) {
            case ESystemValueType::Int:
                vm.PushInt(1);
                break;
            case ESystemValueType::Float:
                vm.PushFloat(0.5f);
                break;
            case ESystemValueType::String:
                vm.PushString("a");
                break;
        }
        return zibovm::ESystemCallResult::Completed;
    }

private:
    // One host serves every function run for an input, so the count, and with it the Pending
    // pattern, carries across functions.
    uint32_t m_calls = 0;
};

// Given afresh to each function and passed to every round of that function.
constexpr uint64_t kStepBudget = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zibocompiler::CProject project;
    if (!project.CompileTexts({std::string(reinterpret_cast<const char*>(data), size)})) return 0;
    zibovm::CZiboVM vm;
    if (!vm.Load(project.GetCodeManager())) return 0;
    CAnsweringHost host;
    const zibocompiler::CFunctionCodeManager& functions =
        project.GetCodeManager().GetFunctionCodes();
    // At most eight functions are run. A VM that is busy or refuses the call stops the loop.
    for (size_t i = 0; i < functions.GetCount() && i < 8; ++i) {
        if (!vm.IsIdle() || !vm.Call(functions.Get(i).GetName())) break;
        uint64_t budget = kStepBudget;
        // A Pending result has already had its arguments popped by the host, so the driver only
        // pushes the result and completes the call. A function gets at most 64 rounds.
        for (int round = 0; round < 64; ++round) {
            zibovm::ERunResult result = vm.Run(host, budget);
            if (result != zibovm::ERunResult::Pending) break;
            const auto* function = zibocode::GetSystemFunction(vm.GetPendingSystemCall());
            // A pending call must name a known system function.
            if (function == nullptr) __builtin_trap();
            CAnsweringHost::Answer(vm, *function);
            if (!vm.CompleteSystemCall()) __builtin_trap();
        }
        // A function still unfinished after its rounds ends the run, since the next call needs an
        // idle VM.
        if (!vm.IsIdle()) break;
    }
    return 0;
}
