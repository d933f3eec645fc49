// A value together with the lock that guards it. Readers and writers copy the whole value
// inside the lock.
#pragma once

#include "foundation/CriticalSection.h"

namespace thread {

template <typename T>
class CCriticalObject {
public:
    void Set(const T& value)
    {
        CCriticalSection::CLock lock(m_section);
        m_value = value;
    }

    T Get()
    {
        CCriticalSection::CLock lock(m_section);
        return m_value;
    }

    // Runs `change` on the value inside the lock.
    template <typename Function>
    void Modify(Function change)
    {
        CCriticalSection::CLock lock(m_section);
        change(m_value);
    }

private:
    CCriticalSection m_section;
    T m_value{};
};

}  // namespace thread
