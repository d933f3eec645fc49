/*
 * Gives the base node its fallback code emission and the release step of its reference counting.
 */
#include "zibocompiler/ZiboSymbol.h"

#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

CZiboSymbol::~CZiboSymbol() = default;

bool CZiboSymbol::EmitVCode(CVCodeList& codes) const
{
    codes.Add("UnknownVCode");
    return true;
}

void CZiboSymbol::Release()
{
    if (--m_referenceCount == 0) delete this;
}

}  // namespace zibocompiler
