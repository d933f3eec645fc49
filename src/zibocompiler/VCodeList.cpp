/*
 * Appends one code, built from the name and the value, after the existing codes.
 */
#include "zibocompiler/VCodeList.h"

namespace zibocompiler {

void CVCodeList::Add(std::string name, std::string value)
{
    m_codes.emplace_back(std::move(name), std::move(value));
}

}  // namespace zibocompiler
