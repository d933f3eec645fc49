/*
 * Appends one code, moving both strings into it.
 */
#include "zibocompiler/ICodeList.h"

namespace zibocompiler {

void CICodeList::Add(std::string name, std::string value)
{
    m_codes.emplace_back(std::move(name), std::move(value));
}

}  // namespace zibocompiler
