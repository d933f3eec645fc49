/*
 * Translates one function definition into intermediate codes for the stack machine. Compile asks
 * the definition to write its virtual codes into a local list and then walks that list once, front
 * to back, with a reader. CompileBlock reads statement lists, CompileStatementBodies handles each
 * kind of statement, CompileIfStatement copies the jump and label codes, and CompileExpression
 * turns operands and operators into push and operation codes. The intermediate codes and the error
 * text are member state that Compile resets. Any unexpected virtual code ends the pass with false,
 * and the codes written before it stay in the list.
 */
#include "zibocompiler/FunctionCode.h"

#include "zibocompiler/CodeTables.h"
#include "zibocompiler/SymbolFunctionDefinition.h"
#include "zibocompiler/VCodeList.h"
#include "zibocompiler/VCodeReader.h"

namespace zibocompiler {

// m_returnTypeName and m_name read from m_definition after it has been moved in. This works only
// because m_definition is declared first in the class, and members are initialized in declaration
// order.
CFunctionCode::CFunctionCode(CSymbolPtr<CSymbolFunctionDefinition> definition)
    : m_definition(std::move(definition)),
      m_returnTypeName(m_definition->GetReturnTypeName()),
      m_name(m_definition->GetName())
{
}

CFunctionCode::~CFunctionCode() = default;
CFunctionCode::CFunctionCode(CFunctionCode&&) noexcept = default;
CFunctionCode& CFunctionCode::operator=(CFunctionCode&&) noexcept = default;

bool CFunctionCode::Compile()
{
    // Clearing both lists first lets Compile run again on the same object without doubling its
    // codes or messages.
    m_icodes.Clear();
    m_errorText.clear();
    CVCodeList codes;
    bool emitted = m_definition->EmitVCode(codes);
    // The list's messages are appended before the result is checked, so the reasons for a failed
    // emission are kept.
    m_errorText += codes.GetErrorText();
    if (!emitted) return false;

    CVCodeReader reader(codes);
    if (!reader.Expect("FunctionDefinitionBegin")) return false;
    // A struct or reference return type writes no "BuiltinType" and fails here.
    if (!reader.Expect("BuiltinType")) return false;
    // The identifier's value is the operand of both FunctionBegin and FunctionEnd. The pointer
    // stays usable because `codes` is not changed while it is being read.
    const CVCode* identifier = reader.Read();
    if (identifier == nullptr || identifier->GetName() != "Identifier") return false;
    if (!reader.Expect("CompoundStatementBegin")) return false;
    m_icodes.Add("FunctionBegin", identifier->GetValue());
    if (!CompileBlock(reader)) {
        // Only a failed body adds a message here; a wrong header returns false with no message of
        // its own.
        AppendMessage(m_errorText, kFunctionBlockFailed);
        return false;
    }
    m_icodes.Add("FunctionEnd", identifier->GetValue());
    return true;
}

// The statement list is tested as optional, so an empty body goes straight to
// CompoundStatementEnd. Each StatementBegin is consumed here, and CompileStatementBodies consumes
// everything up to the matching StatementEnd.
bool CFunctionCode::CompileBlock(CVCodeReader& reader)
{
    if (reader.Expect("StatementListBegin")) {
        while (!reader.Expect("StatementListEnd")) {
            if (!reader.Expect("StatementBegin")) return false;
            if (!CompileStatementBodies(reader)) return false;
        }
    }
    return reader.Expect("CompoundStatementEnd");
}

// Reads statement kinds until StatementEnd, so one statement may hold several kinds in a row. A
// nested compound statement recurses through CompileBlock, and running out of codes returns false.
bool CFunctionCode::CompileStatementBodies(CVCodeReader& reader)
{
    for (;;) {
        const CVCode* code = reader.Read();
        if (code == nullptr) return false;
        const std::string& name = code->GetName();
        if (name == "StatementEnd") return true;
        if (name == "ExpressionStatementBegin") {
            if (!reader.Expect("ExpressionBegin") || !CompileExpression(reader)) return false;
            // An expression always leaves one value, which a statement discards.
            m_icodes.Add("Pop");
            if (!reader.Expect("ExpressionStatementEnd")) return false;
        } else if (name == "ExpressionEmptyStatement") {
        } else if (name == "ReturnStatementBegin") {
            // A bare "return" has ReturnStatementEnd straight away. Otherwise the expression's
            // value is left on the stack, so "return 1" gives PushInt 1 and then Return.
            if (!reader.Expect("ReturnStatementEnd")) {
                if (!reader.Expect("ExpressionBegin") || !CompileExpression(reader)) return false;
                if (!reader.Expect("ReturnStatementEnd")) return false;
            }
            m_icodes.Add("Return");
        } else if (name == "IfStatementBegin") {
            if (!CompileIfStatement(reader)) return false;
        } else if (name == "CompoundStatementBegin") {
            if (!CompileBlock(reader)) return false;
        } else {
            // Any other kind fails, and its name goes into the message.
            AppendMessage(m_errorText, kUndefinedStatement, name.c_str());
            return false;
        }
    }
}

bool CFunctionCode::CompileIfStatement(CVCodeReader& reader)
{
    size_t before = m_icodes.GetCount();
    if (!reader.Expect("ExpressionBegin") || !CompileExpression(reader)) return false;
    // Comparing counts checks that the condition added at least one code. An empty expression
    // would leave the jump with nothing to test.
    if (m_icodes.GetCount() == before) return false;  // the condition must leave a value
    const CVCode* jump = reader.Read();
    // Only the two conditional jumps are accepted; the jump code's value is copied unchanged as
    // the operand.
    if (jump == nullptr ||
        (jump->GetName() != "IfZeroToElse" && jump->GetName() != "IfZeroToFinish")) {
        return false;
    }
    m_icodes.Add(jump->GetName(), jump->GetValue());
    if (!reader.Expect("StatementBegin") || !CompileStatementBodies(reader)) return false;
    // The code is peeked before Expect consumes it, so its value can still be copied. Once Expect
    // succeeds, the pointer is known not to be null.
    const CVCode* finish = reader.Peek();
    if (!reader.Expect("IfFinish")) return false;
    m_icodes.Add("IfFinish", finish->GetValue());
    // IsNext only looks at the next code. Anything other than IfStatementEnd has to be an else
    // branch. For example, "if (a) x; else y;" gives PushObject a, the jump, x, IfFinish,
    // ElseStatementBegin, y, IfStatementEnd.
    if (!reader.IsNext("IfStatementEnd")) {
        const CVCode* elseBegin = reader.Peek();
        if (!reader.Expect("ElseStatementBegin")) return false;
        m_icodes.Add("ElseStatementBegin", elseBegin->GetValue());
        if (!reader.Expect("StatementBegin") || !CompileStatementBodies(reader)) return false;
        // ElseStatementEnd is consumed but adds no intermediate code.
        if (!reader.Expect("ElseStatementEnd")) return false;
    }
    const CVCode* end = reader.Peek();
    if (!reader.Expect("IfStatementEnd")) return false;
    m_icodes.Add("IfStatementEnd", end->GetValue());
    return true;
}

// Operand codes arrive before their operator, so each one maps to exactly one intermediate code.
// For example, "a + 2" gives PushObject a, PushInt 2, BinaryOperation +.
bool CFunctionCode::CompileExpression(CVCodeReader& reader)
{
    for (;;) {
        const CVCode* code = reader.Read();
        if (code == nullptr) return false;
        const std::string& name = code->GetName();
        const std::string& value = code->GetValue();
        if (name == "ExpressionEnd") return true;
        if (name == "Identifier") {
            m_icodes.Add("PushObject", value);
        } else if (name == "SystemCallFunction" || name == "UnaryOperation" ||
                   name == "BinaryOperation") {
            m_icodes.Add(name, value);
        } else if (name == "CallFunction") {
            // Only the name is kept; any value the CallFunction code carries is dropped.
            m_icodes.Add("CallFunction");
        } else if (name == "IntegerLiteral") {
            m_icodes.Add("PushInt", value);
        } else if (name == "FloatLiteral") {
            m_icodes.Add("PushFloat", value);
        } else if (name == "StringLiteral") {
            m_icodes.Add("PushString", value);
        } else {
            AppendMessage(m_errorText, kUndefinedExpression, name.c_str());
            return false;
        }
    }
}

}  // namespace zibocompiler
