// Parses the external declarations of a source file by recursive descent with backtracking:
// every rule remembers the cursor on entry and puts it back when it fails. Expressions go to
// CExpressionParser.
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <cstdint>

namespace zibocompiler {

class CSymbolCompoundStatement;
class CSymbolConstantExpression;
class CSymbolExpression;
class CSymbolFunctionDefinition;
class CSymbolInitDeclaratorList;
class CSymbolStatement;
class CSymbolTranslationUnit;
class CSymbolTypeSpecifier;
class CTokenCursor;

class CZiboParser {
public:
    // Statements nested deeper than this are refused as syntax errors.
    static constexpr int32_t kMaxStatementDepth = 200;

    // Label numbers restart at 0 for each project; they run on across its source files so
    // that every label of a program is distinct.
    void ResetLabelNumbers() { m_nextLabelNumber = 0; }
    int32_t GetNextLabelNumber() const { return m_nextLabelNumber; }

    // Parses one external declaration and appends it to `unit`; false on a syntax error.
    bool ParseExternalDeclaration(CSymbolTranslationUnit& unit, CTokenCursor& cursor);

private:
    CSymbolPtr<CSymbolFunctionDefinition> ParseFunctionDefinition(
        CTokenCursor& cursor, CSymbolPtr<CSymbolTypeSpecifier> returnType);
    CSymbolPtr<CSymbolTypeSpecifier> ParseTypeSpecifier(CTokenCursor& cursor);
    CSymbolPtr<CSymbolInitDeclaratorList> ParseInitDeclaratorList(
        CTokenCursor& cursor, const CSymbolPtr<CSymbolTypeSpecifier>& typeSpecifier);
    CSymbolPtr<CSymbolCompoundStatement> ParseCompoundStatement(CTokenCursor& cursor);
    CSymbolPtr<CSymbolStatement> ParseStatement(CTokenCursor& cursor);
    CSymbolPtr<CZiboSymbol> ParseStatementNode(CTokenCursor& cursor);
    CSymbolPtr<CZiboSymbol> ParseJumpStatement(CTokenCursor& cursor);
    CSymbolPtr<CZiboSymbol> ParseIfStatement(CTokenCursor& cursor);
    CSymbolPtr<CZiboSymbol> ParseLoopOrSwitch(CTokenCursor& cursor);
    CSymbolPtr<CZiboSymbol> ParseObjectDeclaration(CTokenCursor& cursor);
    CSymbolPtr<CSymbolExpression> ParseExpression(CTokenCursor& cursor);
    // "(" expression ")"
    CSymbolPtr<CSymbolExpression> ParseParenthesizedExpression(CTokenCursor& cursor);

    int32_t m_nextLabelNumber = 0;
    int32_t m_statementDepth = 0;
};

}  // namespace zibocompiler
