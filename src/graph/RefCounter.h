// A reference count that starts at 1 and changes under its own lock, so that an object may be
// released on another thread than the one that took the reference.
#pragma once

#include "foundation/CriticalSection.h"

namespace thread {

class CRefCounter {
public:
    int AddRef()
    {
        CCriticalSection::CLock lock(m_section);
        return ++m_count;
    }

    // True when the count stood at 1 or below: the caller then destroys the object.
    bool ReleaseIsLast()
    {
        CCriticalSection::CLock lock(m_section);
        if (m_count <= 1) return true;
        --m_count;
        return false;
    }

    int GetCount()
    {
        CCriticalSection::CLock lock(m_section);
        return m_count;
    }

private:
    CCriticalSection m_section;
    int m_count = 1;
};

}  // namespace thread
