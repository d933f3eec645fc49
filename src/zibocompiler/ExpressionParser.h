// Parses one expression by recursive descent over a stack of trees: a primary pushes its node,
// an operator pops its operands and pushes the node it builds. Every rule puts the cursor and
// the stack back when it fails.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibocompiler {

class CSymbolExpression;
class CTokenCursor;

class CExpressionParser {
public:
    // Deeper nesting or trees are refused as syntax errors, so that neither parsing nor the
    // later walks over the tree can exhaust the stack.
    static constexpr int32_t kMaxDepth = 200;

    CExpressionParser();
    ~CExpressionParser();

    // Assignment expressions separated by ","; accepted only when exactly one tree results.
    bool Parse(CTokenCursor& cursor);
    // The tree of the last successful Parse, as an expression root.
    const CSymbolPtr<CSymbolExpression>& GetExpression() const { return m_expression; }

private:
    struct STree {
        CSymbolPtr<CZiboSymbol> symbol;
        int32_t depth = 1;
    };
    using ParseLevel = bool (CExpressionParser::*)(CTokenCursor&);

    bool ParseCommaList(CTokenCursor& cursor);
    bool ParseAssignment(CTokenCursor& cursor);
    bool ParseConditional(CTokenCursor& cursor);
    bool ParseLogicalOr(CTokenCursor& cursor);
    bool ParseLogicalAnd(CTokenCursor& cursor);
    bool ParseBitwiseOr(CTokenCursor& cursor);
    bool ParseBitwiseExclusiveOr(CTokenCursor& cursor);
    bool ParseBitwiseAnd(CTokenCursor& cursor);
    bool ParseEquality(CTokenCursor& cursor);
    bool ParseRelation(CTokenCursor& cursor);
    bool ParseShift(CTokenCursor& cursor);
    bool ParseAdditive(CTokenCursor& cursor);
    bool ParseMultiplicative(CTokenCursor& cursor);
    bool ParsePrefix(CTokenCursor& cursor);
    bool ParsePostfix(CTokenCursor& cursor);
    bool ParsePrimary(CTokenCursor& cursor);
    // Conditional-level expressions separated by "," up to ")", which is consumed.
    bool ParseArguments(CTokenCursor& cursor, std::vector<STree>& arguments);

    // One left-associative binary level over `operators`, with `next` for the operands.
    template <size_t Count>
    bool ParseBinaryLevel(CTokenCursor& cursor, const char* const (&operators)[Count],
                          ParseLevel next);
    // Pops two trees and pushes their binary operation; false when it grows too deep.
    bool PushBinary(const char* operatorText);
    bool Push(CSymbolPtr<CZiboSymbol> symbol, int32_t depth);
    STree Pop();
    // Restores the cursor and the stack; always false, for the failure paths.
    bool Fail(CTokenCursor& cursor, size_t position, size_t stackSize);

    std::vector<STree> m_trees;
    int32_t m_nesting = 0;
    CSymbolPtr<CSymbolExpression> m_expression;
};

}  // namespace zibocompiler
