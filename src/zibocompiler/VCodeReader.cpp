/*
 * Reads codes in order through an index into a borrowed list. Peek and IsNext look without taking,
 * while Read and Expect advance only when a suitable code is there.
 */
#include "zibocompiler/VCodeReader.h"

namespace zibocompiler {

const CVCode* CVCodeReader::Peek() const
{
    return IsAtEnd() ? nullptr : &m_codes.Get(m_next);
}

bool CVCodeReader::IsNext(std::string_view name) const
{
    const CVCode* code = Peek();
    return code != nullptr && code->GetName() == name;
}

const CVCode* CVCodeReader::Read()
{
    const CVCode* code = Peek();
    if (code != nullptr) ++m_next;
    return code;
}

bool CVCodeReader::Expect(std::string_view name)
{
    if (!IsNext(name)) return false;
    ++m_next;
    return true;
}

}  // namespace zibocompiler
