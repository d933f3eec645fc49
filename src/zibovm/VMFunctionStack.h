// The call stack of the script machine; the end is the innermost call.
#pragma once

#include "zibovm/VMFunction.h"

#include <cstddef>
#include <vector>

namespace zibovm {

class CVMFunctionStack {
public:
    void Push(const CVMFunction& function) { m_functions.push_back(function); }
    // The caller checks that the stack is not empty.
    CVMFunction Pop();
    void Clear() { m_functions.clear(); }

    bool IsEmpty() const { return m_functions.empty(); }
    size_t GetCount() const { return m_functions.size(); }

private:
    std::vector<CVMFunction> m_functions;
};

}  // namespace zibovm
