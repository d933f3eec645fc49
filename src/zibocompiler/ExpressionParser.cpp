/*
 * Parses one expression into a symbol tree by recursive descent, using an explicit stack of trees
 * instead of return values. Precedence runs from the comma list through assignment and the binary
 * levels down to prefix, postfix and primary. Each rule notes the cursor position and stack size
 * on entry, and Fail restores both, so a failed rule leaves no trace. Two limits guard against
 * deep input: m_nesting, maintained by CNestingGuard, bounds the recursion depth, and each tree's
 * depth bounds the height of the built tree. Parse wraps the single resulting tree in an
 * expression root.
 */
#include "zibocompiler/ExpressionParser.h"

#include "zibocompiler/SymbolBinaryOperation.h"
#include "zibocompiler/SymbolCallFunction.h"
#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolFloatLiteral.h"
#include "zibocompiler/SymbolIdentifier.h"
#include "zibocompiler/SymbolIntegerLiteral.h"
#include "zibocompiler/SymbolStringLiteral.h"
#include "zibocompiler/SymbolSystemCallFunction.h"
#include "zibocompiler/SymbolUnaryOperation.h"
#include "zibocompiler/TokenCursor.h"

#include <algorithm>

namespace zibocompiler {
namespace {

// Of these, only "=" appears in CCodeManager's binary operator table.
const char* const kAssignmentOperators[] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
// The tables below go from loosest to tightest binding, in the same order as the rule chain.
const char* const kLogicalOrOperators[] = {"||"};
const char* const kLogicalAndOperators[] = {"&&"};
const char* const kBitwiseOrOperators[] = {"|"};
const char* const kBitwiseExclusiveOrOperators[] = {"^"};
const char* const kBitwiseAndOperators[] = {"&"};
const char* const kEqualityOperators[] = {"==", "!="};
const char* const kRelationOperators[] = {"<", ">", "<=", ">="};
const char* const kShiftOperators[] = {"<<", ">>"};
const char* const kAdditiveOperators[] = {"+", "-"};
const char* const kMultiplicativeOperators[] = {"*", "/", "%"};

// Returns the table's own string, so the operator text outlives the token it matched.
template <size_t Count>
const char* FindOperator(const CTokenCursor& cursor, const char* const (&operators)[Count])
{
    for (const char* text : operators) {
        if (cursor.IsOperator(text)) return text;
    }
    return nullptr;
}

// Counts the nesting of the recursive rules for as long as it lives.
class CNestingGuard {
public:
    // The count is decremented on every exit from the rule, including early returns.
    explicit CNestingGuard(int32_t& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~CNestingGuard() { --m_nesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;
    // Checked after the increment, so the 201st nested rule fails.
    bool IsTooDeep() const { return m_nesting > CExpressionParser::kMaxDepth; }

private:
    int32_t& m_nesting;
};

}  // namespace

CExpressionParser::CExpressionParser() = default;

CExpressionParser::~CExpressionParser() = default;

bool CExpressionParser::Parse(CTokenCursor& cursor)
{
    // Reset first, so a failed parse leaves no expression behind.
    m_expression.Reset();
    size_t stackSize = m_trees.size();
    if (!ParseCommaList(cursor)) return false;
    m_expression = MakeSymbol<CSymbolExpression>(Pop().symbol);
    m_trees.resize(stackSize);
    return true;
}

bool CExpressionParser::ParseCommaList(CTokenCursor& cursor)
{
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (!ParseAssignment(cursor)) return Fail(cursor, position, stackSize);
    while (cursor.AcceptOperator(",")) {
        if (!ParseAssignment(cursor)) return Fail(cursor, position, stackSize);
    }
    // Each element leaves its own tree. For example, "a, b" leaves two trees and is refused.
    if (m_trees.size() != stackSize + 1) return Fail(cursor, position, stackSize);
    return true;
}

bool CExpressionParser::ParseAssignment(CTokenCursor& cursor)
{
    CNestingGuard guard(m_nesting);
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (guard.IsTooDeep() || !ParseConditional(cursor)) return Fail(cursor, position, stackSize);
    // For example, "a = b = c" becomes a = (b = c) through the recursion below.
    const char* assignment = FindOperator(cursor, kAssignmentOperators);
    if (assignment == nullptr) return true;
    cursor.Next();
    // Right-associative: the right side is itself an assignment expression.
    if (!ParseAssignment(cursor) || !PushBinary(assignment)) {
        return Fail(cursor, position, stackSize);
    }
    return true;
}

bool CExpressionParser::ParseConditional(CTokenCursor& cursor)
{
    // "?" ":" would build no node, so a conditional would silently mean its operands side by
    // side; it is left unconsumed and so refused by the rule that expects what follows.
    return ParseLogicalOr(cursor);
}

bool CExpressionParser::ParseLogicalOr(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kLogicalOrOperators, &CExpressionParser::ParseLogicalAnd);
}

bool CExpressionParser::ParseLogicalAnd(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kLogicalAndOperators, &CExpressionParser::ParseBitwiseOr);
}

bool CExpressionParser::ParseBitwiseOr(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kBitwiseOrOperators,
                            &CExpressionParser::ParseBitwiseExclusiveOr);
}

bool CExpressionParser::ParseBitwiseExclusiveOr(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kBitwiseExclusiveOrOperators,
                            &CExpressionParser::ParseBitwiseAnd);
}

bool CExpressionParser::ParseBitwiseAnd(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kBitwiseAndOperators, &CExpressionParser::ParseEquality);
}

bool CExpressionParser::ParseEquality(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kEqualityOperators, &CExpressionParser::ParseRelation);
}

bool CExpressionParser::ParseRelation(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kRelationOperators, &CExpressionParser::ParseShift);
}

bool CExpressionParser::ParseShift(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kShiftOperators, &CExpressionParser::ParseAdditive);
}

bool CExpressionParser::ParseAdditive(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kAdditiveOperators, &CExpressionParser::ParseMultiplicative);
}

bool CExpressionParser::ParseMultiplicative(CTokenCursor& cursor)
{
    return ParseBinaryLevel(cursor, kMultiplicativeOperators, &CExpressionParser::ParsePrefix);
}

// Left-associative: for "a - b - c", a and b are pushed and combined, then c is pushed and
// combined with that, giving (a - b) - c.
template <size_t Count>
bool CExpressionParser::ParseBinaryLevel(CTokenCursor& cursor,
                                         const char* const (&operators)[Count], ParseLevel next)
{
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (!(this->*next)(cursor)) return Fail(cursor, position, stackSize);
    while (const char* operatorText = FindOperator(cursor, operators)) {
        cursor.Next();
        if (!(this->*next)(cursor) || !PushBinary(operatorText)) {
            return Fail(cursor, position, stackSize);
        }
    }
    return true;
}

bool CExpressionParser::ParsePrefix(CTokenCursor& cursor)
{
    CNestingGuard guard(m_nesting);
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (guard.IsTooDeep()) return Fail(cursor, position, stackSize);
    // "++" and "--" are left unconsumed: they would build nothing and so do nothing.
    if (!cursor.IsOperator("+") && !cursor.IsOperator("-")) return ParsePostfix(cursor);
    // The text is copied before the recursion moves the cursor on.
    std::string operatorText = cursor.Next().text;
    if (!ParsePrefix(cursor)) return Fail(cursor, position, stackSize);
    // A successful ParsePrefix leaves exactly one new tree on top.
    STree operand = Pop();
    if (!Push(MakeSymbol<CSymbolUnaryOperation>(std::move(operand.symbol), operatorText),
              operand.depth + 1)) {
        return Fail(cursor, position, stackSize);
    }
    return true;
}

bool CExpressionParser::ParsePostfix(CTokenCursor& cursor)
{
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (!ParsePrimary(cursor)) return Fail(cursor, position, stackSize);
    // ".", "[", "++" and "--" after a primary are left unconsumed for the same reason.
    while (cursor.AcceptOperator("(")) {
        std::vector<STree> arguments;
        if (!ParseArguments(cursor, arguments)) return Fail(cursor, position, stackSize);
        STree callee = Pop();
        int32_t depth = callee.depth;
        CZiboSymbolList list;
        for (STree& argument : arguments) {
            depth = std::max(depth, argument.depth);
            list.Add(std::move(argument.symbol));
        }
        if (!Push(MakeSymbol<CSymbolCallFunction>(std::move(callee.symbol), std::move(list)),
                  depth + 1)) {
            return Fail(cursor, position, stackSize);
        }
    }
    return true;
}

bool CExpressionParser::ParsePrimary(CTokenCursor& cursor)
{
    CNestingGuard guard(m_nesting);
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (guard.IsTooDeep()) return Fail(cursor, position, stackSize);
    const SToken& token = cursor.Peek();
    switch (token.kind) {
        case kTokenIdentifier:
            cursor.Next();
            return Push(MakeSymbol<CSymbolIdentifier>(token.text), 1);
        case kTokenIntegerLiteral:
            cursor.Next();
            return Push(MakeSymbol<CSymbolIntegerLiteral>(token.text), 1);
        case kTokenFloatingLiteral:
            cursor.Next();
            return Push(MakeSymbol<CSymbolFloatLiteral>(token.text), 1);
        case kTokenStringLiteral:
            cursor.Next();
            return Push(MakeSymbol<CSymbolStringLiteral>(token.text), 1);
        default:
            break;
    }
    // A parenthesised comma list must still yield exactly one tree, so "(a, b)" fails.
    if (cursor.AcceptOperator("(")) {
        // The inner expression's tree stands for itself; it gets no expression root.
        if (!ParseCommaList(cursor) || !cursor.AcceptOperator(")")) {
            return Fail(cursor, position, stackSize);
        }
        return true;
    }
    if (cursor.AcceptOperator("@")) {
        if (!cursor.IsIdentifier()) return Fail(cursor, position, stackSize);
        std::string name = cursor.Next().text;
        std::vector<STree> arguments;
        if (!cursor.AcceptOperator("(") || !ParseArguments(cursor, arguments)) {
            return Fail(cursor, position, stackSize);
        }
        // This starts at 0 rather than at a callee's depth, so a system call with no arguments has
        // depth 1.
        int32_t depth = 0;
        CZiboSymbolList list;
        for (STree& argument : arguments) {
            depth = std::max(depth, argument.depth);
            list.Add(std::move(argument.symbol));
        }
        if (!Push(MakeSymbol<CSymbolSystemCallFunction>(std::move(name), std::move(list)),
                  depth + 1)) {
            return Fail(cursor, position, stackSize);
        }
        return true;
    }
    return Fail(cursor, position, stackSize);
}

// An immediate ")" gives an empty list. Arguments are parsed at the conditional level, so "f(a =
// 1)" fails while "f((a = 1))" parses.
bool CExpressionParser::ParseArguments(CTokenCursor& cursor, std::vector<STree>& arguments)
{
    size_t position = cursor.GetPosition();
    size_t stackSize = m_trees.size();
    if (cursor.AcceptOperator(")")) return true;
    for (;;) {
        if (!ParseConditional(cursor)) return Fail(cursor, position, stackSize);
        // Each argument is moved off the stack at once, so the stack size seen by Fail is not
        // changed by collected arguments.
        arguments.push_back(Pop());
        if (cursor.AcceptOperator(")")) return true;
        if (!cursor.AcceptOperator(",")) {
            // The collected trees are no longer on the stack, so clearing here is what releases
            // them.
            arguments.clear();
            return Fail(cursor, position, stackSize);
        }
    }
}

bool CExpressionParser::PushBinary(const char* operatorText)
{
    // The right operand was pushed last, so it is popped first.
    STree right = Pop();
    STree left = Pop();
    int32_t depth = std::max(left.depth, right.depth) + 1;
    return Push(MakeSymbol<CSymbolBinaryOperation>(std::move(left.symbol), std::move(right.symbol),
                                                   operatorText),
                depth);
}

bool CExpressionParser::Push(CSymbolPtr<CZiboSymbol> symbol, int32_t depth)
{
    // A tree deeper than 200 is refused, and the symbol is dropped with it.
    if (depth > kMaxDepth) return false;
    m_trees.push_back({std::move(symbol), depth});
    return true;
}

CExpressionParser::STree CExpressionParser::Pop()
{
    STree tree = std::move(m_trees.back());
    m_trees.pop_back();
    return tree;
}

bool CExpressionParser::Fail(CTokenCursor& cursor, size_t position, size_t stackSize)
{
    cursor.SetPosition(position);
    // Only shrinks the stack: trees below the rule's entry size are never touched.
    if (m_trees.size() > stackSize) m_trees.resize(stackSize);
    return false;
}

}  // namespace zibocompiler
