// The script machine: executes the linked binary codes of a script program one code per step,
// with typed values, one global table and a call stack, and stops at every system call for
// its host to perform it.
#pragma once

#include "zibovm/VMFunctionStack.h"
#include "zibovm/VMObjectList.h"
#include "zibovm/VMStack.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace zibocode {
class CBCodeManager;
class CConstStringManager;
class IProgram;
}  // namespace zibocode

namespace zibovm {

class ISystemCallHost;

enum class ERunResult {
    Idle,       // the event function returned; the machine waits for the next Call
    Pending,    // stopped at a system call that the host left pending
    StepLimit,  // the step budget given to Run ran out
    Failed,     // a step or a system call failed; the machine is unchanged since
};

class CZiboVM {
public:
    // A script runs away when it goes this many steps without reaching a system call or
    // finishing, or nests calls this deep, or piles up this many values; the step then fails.
    static constexpr int32_t kMaxStepsBetweenYields = 1000000;
    static constexpr int32_t kMaxCallDepth = 1024;
    static constexpr int32_t kMaxStackSize = 65536;

    CZiboVM();
    ~CZiboVM();
    CZiboVM(const CZiboVM&) = delete;
    CZiboVM& operator=(const CZiboVM&) = delete;

    // Clears all state and borrows the program's tables (the program must outlive the
    // machine's use of them); one global per global object code. False when a global name
    // occurs twice.
    bool Load(const zibocode::IProgram& program);

    // Starts the named function: its frame returns to the current program counter (-1 when
    // the machine is idle). Starting an event function on an idle machine first drops what
    // the previous one left on the value stack. False when there is no such function or its
    // entry is outside the code.
    bool Call(const std::string& functionName);

    // Executes the code at the program counter. False, with the machine unchanged, when the
    // counter is outside the code, the code fails, or the opcode is unknown.
    bool Step();

    // Steps until the machine is idle, fails, or stops at a system call that the host leaves
    // pending; each system call on the way goes to the host. At most `maxSteps` steps.
    ERunResult Run(ISystemCallHost& host, uint64_t maxSteps = UINT64_MAX);

    // Published for the host's other thread.
    bool IsYielding() const { return m_yield.load() != 0; }
    int32_t GetProgramCounter() const { return m_programCounter.load(); }
    bool IsIdle() const { return m_functions.IsEmpty(); }
    // The system function number the machine waits in, or -1.
    int32_t GetPendingSystemCall() const;
    // Moves past the system call the machine waits in; false when it waits in none.
    bool CompleteSystemCall();

    // Value-stack access for the host. Popping reads the value without conversion: a
    // reference reads its global, and a field not of the value's type reads 0, 0.0 or "".
    bool PopValue(CVMStackObject& value);
    bool PopInt(int32_t& value);
    bool PopFloat(float& value);
    bool PopString(std::string& value);
    bool PushInt(int32_t value);
    bool PushFloat(float value);
    bool PushString(std::string value);

    const CVMObjectList& GetObjects() const { return m_objects; }
    const CVMStack& GetStack() const { return m_stack; }
    size_t GetCallDepth() const { return m_functions.GetCount(); }
    // The message of the last failing step that wrote one.
    const std::string& GetErrorText() const { return m_errorText; }

private:
    enum class EValueType { Int, Float, String, Unknown, Invalid };

    EValueType GetValueType(const CVMStackObject& value) const;
    int32_t ReadInt(const CVMStackObject& value) const;
    float ReadFloat(const CVMStackObject& value) const;
    std::string ReadString(const CVMStackObject& value) const;
    // A float is true when ordered and not 0.0, so NaN is false.
    bool ReadCondition(const CVMStackObject& value, bool& condition) const;

    bool Push(CVMStackObject value);
    bool IsCodeAddress(int64_t address) const;
    bool StepReturn();
    bool StepCall(int32_t programCounter);
    bool StepAssign();
    bool StepNegate();
    bool StepCompare(int32_t opcode);
    bool StepJumpIfFalse(int32_t programCounter, int32_t target);
    void SetYield(int32_t pendingSystemCall);
    bool Fail(const char* format, int32_t value);

    const zibocode::IProgram* m_program = nullptr;
    const zibocode::CConstStringManager* m_constStrings = nullptr;
    const zibocode::CBCodeManager* m_bcodes = nullptr;
    std::atomic<int32_t> m_programCounter{-1};
    std::atomic<uint8_t> m_yield{0};
    std::atomic<int32_t> m_pendingSystemCall{-1};
    CVMObjectList m_objects;
    CVMStack m_stack;
    CVMFunctionStack m_functions;
    int32_t m_stepsSinceYield = 0;
    std::string m_errorText;
};

}  // namespace zibovm
