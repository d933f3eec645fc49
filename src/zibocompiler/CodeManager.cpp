/*
 * Links the intermediate codes of every function into one binary code array that the machine runs.
 * Link first rebuilds the constant string, label and binary code tables, converting each
 * intermediate code by name into an opcode and operand. It then makes three passes over the
 * finished array: it records function entry addresses, collects label markers, and rewrites jump
 * operands from label numbers into addresses. The global and function tables are read here but
 * filled elsewhere before linking. Errors are appended to the error text, which only Clear
 * empties.
 */
#include "zibocompiler/CodeManager.h"

#include "zibocompiler/CodeTables.h"

#include "foundation/NumberText.h"

#include <bit>
#include <limits>
#include <string_view>

namespace zibocompiler {
namespace {

struct SOperatorCode {
    std::string_view text;
    int32_t opcode;
};

// Only these seven binary operators link; any other operator text is reported as unimplemented.
constexpr SOperatorCode kBinaryOperators[] = {
    {"=", kBCodeAssign},  {"==", kBCodeEqual},     {"!=", kBCodeNotEqual},     {"<", kBCodeLess},
    {">", kBCodeGreater}, {"<=", kBCodeLessEqual}, {">=", kBCodeGreaterEqual},
};

struct SLabelCode {
    std::string_view name;
    int32_t opcode;
};

// Both jump names take a label number as their operand, which ResolveJumps later replaces. Both
// marker names record where that number's label sits.
constexpr SLabelCode kLabelCodes[] = {
    {"IfZeroToElse", kBCodeJumpIfFalse},
    {"IfZeroToFinish", kBCodeJumpIfFalse},
    {"IfFinish", kBCodeJump},
    {"IfStatementEnd", kBCodeFinishLabel},
    {"ElseStatementBegin", kBCodeElseLabel},
};

// Text that text::ParseInt rejects becomes 0, not an error.
int32_t ParseDecimal(const std::string& text)
{
    int32_t value = 0;
    return text::ParseInt(text, value) ? value : 0;
}

}  // namespace

// Unlike Link, this also empties the error text and the global and function tables.
void CCodeManager::Clear()
{
    m_globalObjectCodes.Clear();
    m_functionCodes.Clear();
    m_constStrings.Clear();
    m_labels.Clear();
    m_bcodes.Clear();
    m_errorText.clear();
}

bool CCodeManager::Link()
{
    // Tables derived from the codes are rebuilt on every Link, so relinking does not duplicate
    // strings, labels or codes. The function and global tables are kept because operands refer to
    // their indices.
    m_constStrings.Clear();
    m_labels.Clear();
    m_bcodes.Clear();
    for (size_t f = 0; f < m_functionCodes.GetCount(); ++f) {
        const CICodeList& icodes = m_functionCodes.Get(f).GetICodes();
        for (size_t i = 0; i < icodes.GetCount(); ++i) {
            // Addresses are stored in int32 operands, so the array may not grow past what an int32
            // can index.
            if (m_bcodes.GetCount() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
                return false;
            }
            // The previous code is passed only so that a bad call can name its callee. It never
            // crosses into another function's codes.
            if (!ConvertICode(icodes.Get(i), i > 0 ? &icodes.Get(i - 1) : nullptr)) return false;
        }
    }
    // Entries and labels need the whole array to be converted first, and jumps need the labels.
    // The && chain stops at the first pass that fails.
    return SetEntryAddresses() && EnterLabels() && ResolveJumps();
}

bool CCodeManager::ConvertICode(const CICode& icode, const CICode* previous)
{
    const std::string& name = icode.GetName();
    const std::string& value = icode.GetValue();
    if (name == "FunctionBegin" || name == "FunctionEnd") {
        int32_t index = m_functionCodes.Find(value);
        if (index < 0) return false;
        // The operand is the function's index, which SetEntryAddresses uses later.
        m_bcodes.Add(name == "FunctionBegin" ? kBCodeFunctionBegin : kBCodeFunctionEnd, index);
        return true;
    }
    if (name == "SystemCallFunction") {
        const SSystemFunction* function = FindSystemFunction(value);
        if (function == nullptr) return false;
        // The operand is the system function's number, found by its exact name.
        m_bcodes.Add(kBCodeSystemCall, static_cast<int32_t>(function->function));
        return true;
    }
    if (name == "CallFunction") return ConvertCallFunction(previous);
    if (name == "PushObject") return ConvertPushObject(value);
    if (name == "UnaryOperation") {
        // Only unary minus links; a unary "+" is reported.
        if (value != "-") {
            AppendMessage(m_errorText, kUnimplementedUnary, value.c_str());
            return false;
        }
        m_bcodes.Add(kBCodeNegate, 0);
        return true;
    }
    if (name == "BinaryOperation") {
        for (const SOperatorCode& entry : kBinaryOperators) {
            if (entry.text == value) {
                m_bcodes.Add(entry.opcode, 0);
                return true;
            }
        }
        AppendMessage(m_errorText, kUnimplementedBinary, value.c_str());
        return false;
    }
    if (name == "PushInt") return ConvertIntegerLiteral(value);
    if (name == "PushFloat") {
        float number = 0.0f;
        // Unparseable text pushes 0.0. bit_cast stores the float's bit pattern unchanged in the
        // int32 operand.
        if (!text::ParseFloat(value, number)) number = 0.0f;
        m_bcodes.Add(kBCodePushFloat, std::bit_cast<int32_t>(number));
        return true;
    }
    if (name == "PushString") {
        m_bcodes.Add(kBCodePushString, m_constStrings.Add(value));
        return true;
    }
    if (name == "Pop") {
        m_bcodes.Add(kBCodePop, 0);
        return true;
    }
    if (name == "Return") {
        m_bcodes.Add(kBCodeReturn, 0);
        return true;
    }
    for (const SLabelCode& entry : kLabelCodes) {
        if (entry.name == name) {
            m_bcodes.Add(entry.opcode, ParseDecimal(value));
            return true;
        }
    }
    // A name that matches no case fails the whole link.
    AppendMessage(m_errorText, kUnimplementedCode, name.c_str());
    return false;
}

bool CCodeManager::ConvertPushObject(const std::string& name)
{
    // A global hides a function of the same name, and both hide "true" and "false".
    int32_t global = m_globalObjectCodes.Find(name);
    if (global >= 0) {
        m_bcodes.Add(kBCodePushGlobal, global);
        return true;
    }
    int32_t function = m_functionCodes.Find(name);
    if (function >= 0) {
        m_bcodes.Add(kBCodePushFunction, function);
        return true;
    }
    // "true" and "false" become plain integer pushes of 1 and 0.
    if (name == "true" || name == "false") {
        m_bcodes.Add(kBCodePushInt, name == "true" ? 1 : 0);
        return true;
    }
    AppendMessage(m_errorText, kUndefinedLocalObject, name.c_str());
    return false;
}

bool CCodeManager::ConvertCallFunction(const CICode* previous)
{
    // The callee is always the name just before the call (arguments are refused earlier); it
    // must have become a function index, or the machine would call whatever number a global
    // holds.
    size_t count = m_bcodes.GetCount();
    if (count == 0 || m_bcodes.Get(count - 1).GetOpcode() != kBCodePushFunction) {
        // When the previous code is not a PushObject, the message shows an empty name.
        const char* callee = previous != nullptr && previous->GetName() == "PushObject"
                                 ? previous->GetValue().c_str()
                                 : "";
        AppendMessage(m_errorText, kCalleeNotFunction, callee);
        return false;
    }
    m_bcodes.Add(kBCodeCallFunction, 0);
    return true;
}

bool CCodeManager::ConvertIntegerLiteral(const std::string& text)
{
    int base = 0;
    // A prefix counts only when digits follow it, so "0x" by itself is parsed as decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) base = 2;
    if (base == 0) {
        m_bcodes.Add(kBCodePushInt, ParseDecimal(text));
        return true;
    }
    // Hexadecimal and binary literals give the 32-bit pattern they spell, as in C.
    uint64_t value = 0;
    // The check runs after each digit, so the uint64 value can never exceed 0xFFFFFFFF*16+15. For
    // example, "0xFFFFFFFF" pushes -1, while "0x100000000" fails on its last digit.
    for (size_t i = 2; i < text.size(); ++i) {
        char c = text[i];
        // OR-ing with 0x20 folds 'A' to 'F' onto 'a' to 'f'.
        int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            AppendMessage(m_errorText, kIntegerTooLarge, text.c_str());
            return false;
        }
    }
    m_bcodes.Add(kBCodePushInt, static_cast<int32_t>(static_cast<uint32_t>(value)));
    return true;
}

// Always succeeds. Each FunctionBegin's address becomes the entry of the function whose index is
// its operand.
bool CCodeManager::SetEntryAddresses()
{
    for (size_t address = 0; address < m_bcodes.GetCount(); ++address) {
        const CBCode& code = m_bcodes.Get(address);
        if (code.GetOpcode() != kBCodeFunctionBegin) continue;
        m_functionCodes.Get(static_cast<size_t>(code.GetOperand()))
            .SetEntryAddress(static_cast<int32_t>(address));
    }
    return true;
}

bool CCodeManager::EnterLabels()
{
    for (size_t address = 0; address < m_bcodes.GetCount(); ++address) {
        const CBCode& code = m_bcodes.Get(address);
        if (code.GetOpcode() != kBCodeFinishLabel && code.GetOpcode() != kBCodeElseLabel) continue;
        // A label number that m_labels.Add refuses fails the link, with no message appended.
        if (!m_labels.Add(code.GetOperand(), static_cast<int32_t>(address))) return false;
    }
    return true;
}

// Rewrites each jump in place. For example, a JumpIfFalse with operand 3 becomes operand 40 when
// label 3's marker sits at address 40.
bool CCodeManager::ResolveJumps()
{
    for (size_t address = 0; address < m_bcodes.GetCount(); ++address) {
        CBCode& code = m_bcodes.Get(address);
        if (code.GetOpcode() != kBCodeJumpIfFalse && code.GetOpcode() != kBCodeJump) continue;
        int32_t target = m_labels.Find(code.GetOperand());
        if (target < 0) {
            AppendMessage(m_errorText, kMissingLabel, code.GetOpcode(), code.GetOperand());
            return false;
        }
        code.SetOperand(target);
    }
    return true;
}

}  // namespace zibocompiler
