// Reads a virtual code list front to back for the translation into intermediate codes.
#pragma once

#include "zibocompiler/VCodeList.h"

#include <cstddef>
#include <string_view>

namespace zibocompiler {

class CVCodeReader {
public:
    explicit CVCodeReader(const CVCodeList& codes) : m_codes(codes) {}

    bool IsAtEnd() const { return m_next >= m_codes.GetCount(); }
    // The next code without taking it; null at the end.
    const CVCode* Peek() const;
    bool IsNext(std::string_view name) const;
    // Takes the next code; null at the end.
    const CVCode* Read();
    // Takes the next code if it has that name; false (and nothing taken) otherwise.
    bool Expect(std::string_view name);

private:
    const CVCodeList& m_codes;
    size_t m_next = 0;
};

}  // namespace zibocompiler
