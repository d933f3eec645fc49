/*
 * Keeps the bytes in a vector and mirrors its data pointer and size into m_data and m_size, which
 * GetData and GetSize report; Clear resets only that mirror.
 */
#include "foundation/Memory.h"

#include <cstddef>

namespace {
constexpr int64_t kMaxMemorySize = 0xFFFFFFFFLL;
}

bool CMemory::Allocate(int64_t size)
{
    if (size < 1 || size > kMaxMemorySize) return false;
    Clear();
    m_storage.resize(static_cast<size_t>(size));
    // resize may move the buffer, so the pointer is taken again after it.
    m_data = m_storage.data();
    m_size = static_cast<uint32_t>(size);
    return true;
}

bool CMemory::Resize(int64_t size)
{
    if (size <= 0) {
        Clear();
        return true;
    }
    if (size > kMaxMemorySize) return false;
    m_storage.resize(static_cast<size_t>(size));
    m_data = m_storage.data();
    m_size = static_cast<uint32_t>(size);
    return true;
}

void CMemory::Clear()
{
    m_data = nullptr;
    m_size = 0;
}

void CMemory::Assign(std::vector<uint8_t>&& bytes)
{
    m_storage = std::move(bytes);
    m_size = static_cast<uint32_t>(m_storage.size());
    m_data = m_size > 0 ? m_storage.data() : nullptr;
}
