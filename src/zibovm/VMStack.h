// The value stack of the script machine; the end is the top.
#pragma once

#include "zibovm/VMStackObject.h"

#include <cstddef>
#include <vector>

namespace zibovm {

class CVMStack {
public:
    void Push(CVMStackObject object) { m_objects.push_back(std::move(object)); }
    // The caller checks that the stack is not empty.
    CVMStackObject Pop();
    void Clear() { m_objects.clear(); }

    bool IsEmpty() const { return m_objects.empty(); }
    size_t GetCount() const { return m_objects.size(); }
    // Counted from the top: 0 is the top value.
    const CVMStackObject& FromTop(size_t depth) const
    {
        return m_objects[m_objects.size() - 1 - depth];
    }
    const CVMStackObject& Get(size_t index) const { return m_objects[index]; }

private:
    std::vector<CVMStackObject> m_objects;
};

}  // namespace zibovm
