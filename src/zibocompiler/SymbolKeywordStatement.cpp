/*
 * Writes a keyword statement as <Kind>StatementBegin, the constant expression's codes if there is
 * one, then <Kind>StatementEnd; the kind text and whether the expression is required both come
 * from the subclass constructor.
 */
#include "zibocompiler/SymbolKeywordStatement.h"

#include "zibocompiler/SymbolConstantExpression.h"
#include "zibocompiler/VCodeList.h"

#include <string>

namespace zibocompiler {

CSymbolKeywordStatement::CSymbolKeywordStatement(
    std::string_view kind, bool isExpressionRequired,
    CSymbolPtr<CSymbolConstantExpression> constantExpression)
    : m_kind(kind),
      m_isExpressionRequired(isExpressionRequired),
      m_constantExpression(std::move(constantExpression))
{
}

CSymbolKeywordStatement::~CSymbolKeywordStatement() = default;

bool CSymbolKeywordStatement::EmitVCode(CVCodeList& codes) const
{
    codes.Add(std::string(m_kind) + "StatementBegin");
    // With no expression, Break and Continue go on to the end marker, while Case returns false
    // with its begin marker already written.
    if (!m_constantExpression) {
        if (m_isExpressionRequired) return false;
    } else if (!m_constantExpression->EmitVCode(codes)) {
        return false;
    }
    codes.Add(std::string(m_kind) + "StatementEnd");
    return true;
}

}  // namespace zibocompiler
