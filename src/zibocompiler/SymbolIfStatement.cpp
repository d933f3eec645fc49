/*
 * Emits an if statement as structured codes. These refer to the two label numbers given at
 * construction, turned into decimal strings.
 */
#include "zibocompiler/SymbolIfStatement.h"

#include "zibocompiler/SymbolExpression.h"
#include "zibocompiler/SymbolStatement.h"
#include "zibocompiler/VCodeList.h"

#include <string>

namespace zibocompiler {

CSymbolIfStatement::CSymbolIfStatement(int32_t elseLabelNumber, int32_t finishLabelNumber,
                                       CSymbolPtr<CSymbolExpression> condition,
                                       CSymbolPtr<CSymbolStatement> thenStatement,
                                       CSymbolPtr<CSymbolStatement> elseStatement)
    : m_elseLabelNumber(elseLabelNumber),
      m_finishLabelNumber(finishLabelNumber),
      m_condition(std::move(condition)),
      m_thenStatement(std::move(thenStatement)),
      m_elseStatement(std::move(elseStatement))
{
}

CSymbolIfStatement::~CSymbolIfStatement() = default;

bool CSymbolIfStatement::EmitVCode(CVCodeList& codes) const
{
    // The condition and the then part are required, and are checked before any code is added.
    if (!m_condition || !m_thenStatement) return false;
    std::string elseLabel = std::to_string(m_elseLabelNumber);
    std::string finishLabel = std::to_string(m_finishLabelNumber);
    codes.Add("IfStatementBegin");
    if (!m_condition->EmitVCode(codes)) return false;
    // The code after the condition carries the else label when there is an else part, and the
    // finish label otherwise. For example, with labels 3 and 4 and no else part, it is
    // IfZeroToFinish with "4".
    if (m_elseStatement) {
        codes.Add("IfZeroToElse", elseLabel);
    } else {
        codes.Add("IfZeroToFinish", finishLabel);
    }
    if (!m_thenStatement->EmitVCode(codes)) return false;
    // IfFinish with the finish label follows the then part in both cases, ahead of any else codes.
    codes.Add("IfFinish", finishLabel);
    if (m_elseStatement) {
        codes.Add("ElseStatementBegin", elseLabel);
        if (!m_elseStatement->EmitVCode(codes)) return false;
        codes.Add("ElseStatementEnd");
    }
    codes.Add("IfStatementEnd", finishLabel);
    return true;
}

}  // namespace zibocompiler
