// Statements of a keyword and a constant expression: "break" and "continue", whose expression may
// be left out, and the "case" label of a switch body, whose expression may not. Each writes
// "<Kind>StatementBegin", the expression's codes and "<Kind>StatementEnd".
#pragma once

#include "zibocompiler/ZiboSymbol.h"

#include <string_view>
#include <utility>

namespace zibocompiler {

class CSymbolConstantExpression;

class CSymbolKeywordStatement : public CZiboSymbol {
public:
    ~CSymbolKeywordStatement() override;

    bool EmitVCode(CVCodeList& codes) const override;
    const CSymbolPtr<CSymbolConstantExpression>& GetConstantExpression() const
    {
        return m_constantExpression;
    }

protected:
    // `kind` names the statement in its codes: "Break", "Continue" or "Case".
    CSymbolKeywordStatement(std::string_view kind, bool isExpressionRequired,
                            CSymbolPtr<CSymbolConstantExpression> constantExpression);

private:
    std::string_view m_kind;
    bool m_isExpressionRequired;
    CSymbolPtr<CSymbolConstantExpression> m_constantExpression;
};

class CSymbolBreakStatement : public CSymbolKeywordStatement {
public:
    explicit CSymbolBreakStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression)
        : CSymbolKeywordStatement("Break", false, std::move(constantExpression))
    {
    }
};

class CSymbolContinueStatement : public CSymbolKeywordStatement {
public:
    explicit CSymbolContinueStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression)
        : CSymbolKeywordStatement("Continue", false, std::move(constantExpression))
    {
    }
};

class CSymbolCaseStatement : public CSymbolKeywordStatement {
public:
    explicit CSymbolCaseStatement(CSymbolPtr<CSymbolConstantExpression> constantExpression)
        : CSymbolKeywordStatement("Case", true, std::move(constantExpression))
    {
    }
};

}  // namespace zibocompiler
