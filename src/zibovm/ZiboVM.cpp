/*
 * Executes a loaded program's binary codes one at a time over a value stack, a global table and a
 * call stack. Load binds the program's tables and builds the globals, and Call pushes a frame and
 * points the program counter at a function's entry. Run repeats Step until a system call or the
 * outermost return sets the yield flag, then hands the call to the host; on Completed,
 * CompleteSystemCall moves past it. Stack values are literals or references to globals, and the
 * Read helpers resolve a reference when it is read, so it sees later assignments. The counter,
 * yield flag and pending call number are atomics that another thread can watch.
 */
#include "zibovm/ZiboVM.h"

#include "zibovm/SystemCallHost.h"

#include "zibocode/Program.h"
#include "zibocode/ZiboMessages.h"

#include <bit>

namespace zibovm {

using namespace zibocode;

CZiboVM::CZiboVM() = default;

CZiboVM::~CZiboVM() = default;

bool CZiboVM::Load(const IProgram& program)
{
    // A counter of -1 is outside the code, so Step fails until Call sets an entry address.
    m_programCounter = -1;
    m_yield = 0;
    m_pendingSystemCall = -1;
    m_stack.Clear();
    m_functions.Clear();
    m_objects.Clear();
    m_stepsSinceYield = 0;
    m_errorText.clear();
    m_program = &program;
    m_constStrings = &program.GetConstStrings();
    m_bcodes = &program.GetBCodes();

    // Each global gets the type tag of its declared type name and starts at 0, 0.0 or "". A
    // duplicate name stops the loop with false, keeping the globals added so far.
    for (size_t i = 0; i < program.GetGlobalObjectCount(); ++i) {
        CVMObject object;
        object.type = CVMObject::TypeOfName(program.GetGlobalObjectTypeName(i));
        if (!m_objects.Add(program.GetGlobalObjectName(i), std::move(object))) return false;
    }
    return true;
}

bool CZiboVM::Call(const std::string& functionName)
{
    if (m_program == nullptr) return false;
    int32_t index = m_program->FindFunction(functionName);
    if (index < 0) return false;
    const int32_t entryAddress = m_program->GetFunctionEntryAddress(static_cast<size_t>(index));
    if (!IsCodeAddress(entryAddress)) return false;
    // Unlike StepCall, this depth check writes no error text.
    if (m_functions.GetCount() >= static_cast<size_t>(kMaxCallDepth)) return false;
    // What the previous event function returned, or left behind, is no longer wanted.
    if (m_functions.IsEmpty()) m_stack.Clear();
    // The return address is the current counter: -1 on an idle machine, so returning from this
    // frame brings the counter back to -1.
    m_functions.Push({m_programCounter.load(), index,
                      m_program->GetFunctionReturnTypeName(static_cast<size_t>(index))});
    m_stepsSinceYield = 0;
    m_pendingSystemCall = -1;
    m_programCounter = entryAddress;
    // The yield flag is cleared last; with these sequentially consistent atomics, a thread that
    // sees it cleared also sees the new counter.
    m_yield = 0;
    return true;
}

bool CZiboVM::IsCodeAddress(int64_t address) const
{
    return m_bcodes != nullptr && m_bcodes->IsAddress(address);
}

// The number counts only while yielding; a yield with -1 means the outermost function returned.
int32_t CZiboVM::GetPendingSystemCall() const
{
    return m_yield.load() != 0 ? m_pendingSystemCall.load() : -1;
}

// Nothing here checks the stack: the host must already have popped the arguments and pushed one
// result. The +1 steps past the system call code, on which the counter was left.
bool CZiboVM::CompleteSystemCall()
{
    if (GetPendingSystemCall() < 0) return false;
    m_stepsSinceYield = 0;
    m_pendingSystemCall = -1;
    m_programCounter = m_programCounter.load() + 1;
    m_yield = 0;
    return true;
}

// The pending number is stored before the flag, so a reader that sees the flag set reads the
// matching number. Resetting the count gives each stretch between yields a fresh budget.
void CZiboVM::SetYield(int32_t pendingSystemCall)
{
    m_stepsSinceYield = 0;
    m_pendingSystemCall = pendingSystemCall;
    m_yield = 1;
}

// Replaces any earlier message and returns false, so callers can write return Fail(...).
bool CZiboVM::Fail(const char* format, int32_t value)
{
    m_errorText.clear();
    AppendMessage(m_errorText, format, value);
    return false;
}

bool CZiboVM::Step()
{
    int32_t programCounter = m_programCounter.load(std::memory_order_relaxed);
    if (!IsCodeAddress(programCounter)) return false;
    // The count is checked before the code runs: with a budget of 1000000, steps 1 to 1000000
    // execute and step 1000001 fails.
    if (m_stepsSinceYield >= kMaxStepsBetweenYields) {
        return Fail(kTooManySteps, kMaxStepsBetweenYields);
    }
    const CBCode& code = m_bcodes->Get(static_cast<size_t>(programCounter));
    int32_t operand = code.GetOperand();
    bool stepped = true;
    // advance is false for the codes that set the counter themselves.
    bool advance = true;
    switch (code.GetOpcode()) {
        // Label and marker codes do nothing but move on, still counting as a step.
        case kBCodeFunctionBegin:
        case kBCodeNothing:
        case kBCodeFinishLabel:
        case kBCodeElseLabel:
            break;
        case kBCodeFunctionEnd:
        case kBCodeReturn:
            stepped = StepReturn();
            advance = false;
            break;
        case kBCodeSystemCall:
            // Returns without advancing or counting, so the counter stays on the call and
            // CompleteSystemCall's +1 moves past it.
            SetYield(operand);
            return true;
        case kBCodeCallFunction:
            stepped = StepCall(programCounter);
            advance = false;
            break;
        case kBCodePushGlobal:
            // Pushes the index, not the global's value; the index is checked only when the value
            // is read.
            stepped = Push(CVMStackObject::Reference(operand));
            break;
        case kBCodePushString:
            // A bad string index fails without error text.
            if (operand < 0 || static_cast<size_t>(operand) >= m_constStrings->GetCount()) {
                return false;
            }
            stepped =
                Push(CVMStackObject::String(m_constStrings->Get(static_cast<size_t>(operand))));
            break;
        case kBCodePushFunction:
        case kBCodePushInt:
            // A function is pushed as its index, which kBCodeCallFunction reads from the top of
            // the stack.
            stepped = Push(CVMStackObject::Int(operand));
            break;
        case kBCodePushFloat:
            // The operand holds the float's bits; for example, operand 0x3F800000 gives 1.0f.
            stepped = Push(CVMStackObject::Float(std::bit_cast<float>(operand)));
            break;
        case kBCodeAssign:
            stepped = StepAssign();
            break;
        case kBCodePop:
            if (m_stack.IsEmpty()) return Fail(kPopError, 0);
            m_stack.Pop();
            break;
        case kBCodeNegate:
            stepped = StepNegate();
            break;
        case kBCodeEqual:
        case kBCodeNotEqual:
        case kBCodeLess:
        case kBCodeGreater:
        case kBCodeLessEqual:
        case kBCodeGreaterEqual:
            stepped = StepCompare(code.GetOpcode());
            break;
        case kBCodeJumpIfFalse:
            stepped = StepJumpIfFalse(programCounter, operand);
            advance = false;
            break;
        case kBCodeJump:
            // The target is checked before the counter moves, so a bad jump leaves the machine on
            // this code.
            if (!IsCodeAddress(operand)) return false;
            m_programCounter = operand;
            advance = false;
            break;
        default:
            return Fail(kUndefinedBCode, code.GetOpcode());
    }
    // A failing sub-step returns before touching the stack or counter, so the machine stays on the
    // failing code.
    if (!stepped) return false;
    ++m_stepsSinceYield;
    if (advance) m_programCounter.store(programCounter + 1);
    return true;
}

bool CZiboVM::Push(CVMStackObject value)
{
    // With a limit of 65536, the 65537th value fails with kStackOverflow.
    if (m_stack.GetCount() >= static_cast<size_t>(kMaxStackSize)) {
        return Fail(kStackOverflow, kMaxStackSize);
    }
    m_stack.Push(std::move(value));
    return true;
}

bool CZiboVM::StepReturn()
{
    if (m_functions.IsEmpty()) return false;
    // The frame is popped first and pushed back if pushing the void result fails, so a failed
    // return changes nothing.
    CVMFunction frame = m_functions.Pop();
    // A void function's result is 0; any other leaves what its return expression pushed.
    if (frame.returnTypeName == "void" || frame.returnTypeName.empty()) {
        if (!Push(CVMStackObject::Int(0))) {
            m_functions.Push(frame);
            return false;
        }
    }
    // The address after the calling code, or the counter that was current when the host called the
    // outermost function.
    m_programCounter = frame.returnAddress;
    // Yields with no pending call so Run reports Idle; the returned value stays on the stack until
    // the next Call on an idle machine clears it.
    if (m_functions.IsEmpty()) SetYield(-1);
    return true;
}

bool CZiboVM::StepCall(int32_t programCounter)
{
    // Every check comes before the pop, so a failing call leaves the function index on the stack.
    if (m_stack.IsEmpty()) return false;
    const CVMStackObject& top = m_stack.FromTop(0);
    EValueType type = GetValueType(top);
    // Only Invalid is refused; a reference to an unknown-type global reads its intValue, which
    // nothing assigns and so stays 0.
    if (type == EValueType::Invalid) return false;
    int32_t index = ReadInt(top);
    if (index < 0 || static_cast<size_t>(index) >= m_program->GetFunctionCount()) return false;
    const int32_t entryAddress = m_program->GetFunctionEntryAddress(static_cast<size_t>(index));
    if (!IsCodeAddress(entryAddress)) return false;
    if (m_functions.GetCount() >= static_cast<size_t>(kMaxCallDepth)) {
        return Fail(kCallTooDeep, kMaxCallDepth);
    }
    m_stack.Pop();
    // The frame returns to the code after the call.
    m_functions.Push({programCounter + 1, index,
                      m_program->GetFunctionReturnTypeName(static_cast<size_t>(index))});
    m_programCounter = entryAddress;
    return true;
}

bool CZiboVM::StepAssign()
{
    // The target reference lies below the value being assigned.
    if (m_stack.GetCount() < 2) return false;
    const CVMStackObject& value = m_stack.FromTop(0);
    const CVMStackObject& target = m_stack.FromTop(1);
    if (target.type != kVMStackReference || !m_objects.IsIndex(target.intValue)) return false;
    if (GetValueType(value) == EValueType::Invalid) return false;
    CVMObject& object = m_objects.Get(static_cast<size_t>(target.intValue));
    // No conversion: the global takes the field of its own type from the value.
    switch (object.type) {
        case kVMObjectInt:
            object.intValue = ReadInt(value);
            break;
        case kVMObjectFloat:
            object.floatValue = ReadFloat(value);
            break;
        case kVMObjectString:
            object.stringValue = ReadString(value);
            break;
        // A global of unknown type ignores the assignment, yet the step succeeds.
        default:
            break;
    }
    // The value replaces both entries, so the assignment itself leaves a value; a value that was a
    // reference stays a reference.
    CVMStackObject result = m_stack.Pop();
    m_stack.Pop();
    m_stack.Push(std::move(result));
    return true;
}

bool CZiboVM::StepNegate()
{
    if (m_stack.IsEmpty()) return false;
    // A reference is resolved, so the result is always a literal.
    const CVMStackObject& value = m_stack.FromTop(0);
    CVMStackObject result;
    switch (GetValueType(value)) {
        case EValueType::Int:
            // Wraps like the machine's 32-bit arithmetic: the negation of INT_MIN is itself.
            result = CVMStackObject::Int(
                static_cast<int32_t>(0u - static_cast<uint32_t>(ReadInt(value))));
            break;
        case EValueType::Float:
            result = CVMStackObject::Float(-ReadFloat(value));
            break;
        case EValueType::String:
            // A string is left as it is, copied into a literal.
            result = CVMStackObject::String(ReadString(value));
            break;
        default:
            return false;
    }
    m_stack.Pop();
    m_stack.Push(std::move(result));
    return true;
}

bool CZiboVM::StepCompare(int32_t opcode)
{
    if (m_stack.GetCount() < 2) return false;
    const CVMStackObject& right = m_stack.FromTop(0);
    // The left value's type decides which field both sides are read from. For example, Int(1)
    // against Float(1.0f) reads the right side's intValue, 0, so Greater holds.
    const CVMStackObject& left = m_stack.FromTop(1);
    // An Unknown right value passes here; an Unknown left value fails in the default branch.
    if (GetValueType(right) == EValueType::Invalid) return false;
    // -1, 0 or 1 as left is below, equal to or above right; NaN makes the floats unordered.
    int ordering = 0;
    bool unordered = false;
    switch (GetValueType(left)) {
        case EValueType::Int: {
            int32_t a = ReadInt(left);
            int32_t b = ReadInt(right);
            ordering = a < b ? -1 : (a > b ? 1 : 0);
            break;
        }
        case EValueType::Float: {
            float a = ReadFloat(left);
            float b = ReadFloat(right);
            // Only NaN on either side makes all three comparisons false.
            unordered = !(a < b) && !(a > b) && !(a == b);
            ordering = a < b ? -1 : (a > b ? 1 : 0);
            break;
        }
        case EValueType::String: {
            // Ordered as std::string::compare orders the characters.
            int compared = ReadString(left).compare(ReadString(right));
            ordering = compared < 0 ? -1 : (compared > 0 ? 1 : 0);
            break;
        }
        default:
            return false;
    }
    bool holds = false;
    switch (opcode) {
        // Equal unless ordered and different, so NaN compares equal.
        case kBCodeEqual:
            holds = ordering == 0;
            break;
        case kBCodeNotEqual:
            holds = ordering != 0;
            break;
        case kBCodeLess:
            holds = !unordered && ordering < 0;
            break;
        case kBCodeGreater:
            holds = !unordered && ordering > 0;
            break;
        case kBCodeLessEqual:
            holds = !unordered && ordering <= 0;
            break;
        case kBCodeGreaterEqual:
            holds = !unordered && ordering >= 0;
            break;
        default:
            return false;
    }
    m_stack.Pop();
    m_stack.Pop();
    // The result is always the integer 1 or 0, replacing both operands.
    m_stack.Push(CVMStackObject::Int(holds ? 1 : 0));
    return true;
}

bool CZiboVM::StepJumpIfFalse(int32_t programCounter, int32_t target)
{
    // The condition is popped on both branches.
    if (m_stack.IsEmpty()) return false;
    bool condition = false;
    if (!ReadCondition(m_stack.FromTop(0), condition)) return false;
    // The target is checked only when the jump is taken.
    if (!condition && !IsCodeAddress(target)) return false;
    m_stack.Pop();
    m_programCounter = condition ? programCounter + 1 : target;
    return true;
}

// Integers are true when nonzero and strings when not empty; Unknown and Invalid values fail.
bool CZiboVM::ReadCondition(const CVMStackObject& value, bool& condition) const
{
    switch (GetValueType(value)) {
        case EValueType::Int:
            condition = ReadInt(value) != 0;
            return true;
        case EValueType::Float: {
            float number = ReadFloat(value);
            condition = number < 0.0f || number > 0.0f;
            return true;
        }
        case EValueType::String:
            condition = !ReadString(value).empty();
            return true;
        default:
            return false;
    }
}

// A reference resolves one level to its global's tag: an index outside the table is Invalid and an
// unknown-type global is Unknown. A stack tag outside the four is also Invalid.
CZiboVM::EValueType CZiboVM::GetValueType(const CVMStackObject& value) const
{
    switch (value.type) {
        case kVMStackReference:
            if (!m_objects.IsIndex(value.intValue)) return EValueType::Invalid;
            switch (m_objects.Get(static_cast<size_t>(value.intValue)).type) {
                case kVMObjectInt:
                    return EValueType::Int;
                case kVMObjectFloat:
                    return EValueType::Float;
                case kVMObjectString:
                    return EValueType::String;
                default:
                    return EValueType::Unknown;
            }
        case kVMStackInt:
            return EValueType::Int;
        case kVMStackFloat:
            return EValueType::Float;
        case kVMStackString:
            return EValueType::String;
        default:
            return EValueType::Invalid;
    }
}

// A reference with a bad index reads 0; a literal of another type reads its own intValue, which
// the factories leave at 0.
int32_t CZiboVM::ReadInt(const CVMStackObject& value) const
{
    if (value.type == kVMStackReference) {
        return m_objects.IsIndex(value.intValue)
                   ? m_objects.Get(static_cast<size_t>(value.intValue)).intValue
                   : 0;
    }
    return value.intValue;
}

float CZiboVM::ReadFloat(const CVMStackObject& value) const
{
    if (value.type == kVMStackReference) {
        return m_objects.IsIndex(value.intValue)
                   ? m_objects.Get(static_cast<size_t>(value.intValue)).floatValue
                   : 0.0f;
    }
    return value.floatValue;
}

std::string CZiboVM::ReadString(const CVMStackObject& value) const
{
    if (value.type == kVMStackReference) {
        return m_objects.IsIndex(value.intValue)
                   ? m_objects.Get(static_cast<size_t>(value.intValue)).stringValue
                   : std::string();
    }
    return value.stringValue;
}

// Turns a reference into a literal of its global's type, so the host gets a value rather than an
// index; an unknown-type global fails.
bool CZiboVM::PopValue(CVMStackObject& value)
{
    if (m_stack.IsEmpty()) return false;
    const CVMStackObject& top = m_stack.FromTop(0);
    switch (GetValueType(top)) {
        case EValueType::Int:
            value = CVMStackObject::Int(ReadInt(top));
            break;
        case EValueType::Float:
            value = CVMStackObject::Float(ReadFloat(top));
            break;
        case EValueType::String:
            value = CVMStackObject::String(ReadString(top));
            break;
        default:
            return false;
    }
    m_stack.Pop();
    return true;
}

// Unknown values pass and read the field directly; a reference reads its global.
bool CZiboVM::PopInt(int32_t& value)
{
    if (m_stack.IsEmpty() || GetValueType(m_stack.FromTop(0)) == EValueType::Invalid) return false;
    value = ReadInt(m_stack.Pop());
    return true;
}

bool CZiboVM::PopFloat(float& value)
{
    if (m_stack.IsEmpty() || GetValueType(m_stack.FromTop(0)) == EValueType::Invalid) return false;
    value = ReadFloat(m_stack.Pop());
    return true;
}

bool CZiboVM::PopString(std::string& value)
{
    if (m_stack.IsEmpty() || GetValueType(m_stack.FromTop(0)) == EValueType::Invalid) return false;
    value = ReadString(m_stack.Pop());
    return true;
}

bool CZiboVM::PushInt(int32_t value)
{
    return Push(CVMStackObject::Int(value));
}

bool CZiboVM::PushFloat(float value)
{
    return Push(CVMStackObject::Float(value));
}

bool CZiboVM::PushString(std::string value)
{
    return Push(CVMStackObject::String(std::move(value)));
}

ERunResult CZiboVM::Run(ISystemCallHost& host, uint64_t maxSteps)
{
    // Only executed codes count toward maxSteps; system calls handled on the way do not.
    for (uint64_t steps = 0;;) {
        if (!IsYielding()) {
            // Checked before each step, so maxSteps 0 returns StepLimit at once unless the machine
            // is yielding.
            if (steps >= maxSteps) return ERunResult::StepLimit;
            // A freshly loaded machine has counter -1 and no yield, so Run before Call returns
            // Failed.
            if (!Step()) return ERunResult::Failed;
            ++steps;
            continue;
        }
        int32_t number = GetPendingSystemCall();
        if (number < 0) return ERunResult::Idle;
        // A number with no system function fails the run.
        const SSystemFunction* function = GetSystemFunction(number);
        if (function == nullptr) return ERunResult::Failed;
        switch (host.OnSystemCall(*this, *function)) {
            case ESystemCallResult::Completed:
                if (!CompleteSystemCall()) return ERunResult::Failed;
                break;
            case ESystemCallResult::Pending:
                // The machine keeps yielding on the call; the host later pushes the result, calls
                // CompleteSystemCall and runs again.
                return ERunResult::Pending;
            case ESystemCallResult::Failed:
                return ERunResult::Failed;
        }
    }
}

}  // namespace zibovm
