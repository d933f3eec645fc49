#include "graph/Surface.h"

#include <cstdint>
#include <new>

void CSurface::AddRef()
{
    m_refCounter.AddRef();
}

void CSurface::Release()
{
    if (m_refCounter.ReleaseIsLast()) delete this;
}

uint8_t* CSurface::GetPixelAddress(int x, int y)
{
    return m_storage.data() + m_firstRowOffset + static_cast<size_t>(y) * m_pitch +
           static_cast<size_t>(x) * m_bytesPerPixel;
}

const uint8_t* CSurface::GetPixelAddress(int x, int y) const
{
    return m_storage.data() + m_firstRowOffset + static_cast<size_t>(y) * m_pitch +
           static_cast<size_t>(x) * m_bytesPerPixel;
}

bool CSurface::Create(int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel != 32 && bitsPerPixel != 64) return false;
    if (!Allocate(width, height, bitsPerPixel)) return false;
    m_alpha = true;
    return true;
}

bool CSurface::CreateOpaque(int width, int height)
{
    if (!Allocate(width, height, 32)) return false;
    m_alpha = false;
    return true;
}

bool CSurface::Allocate(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    int bytesPerPixel = bitsPerPixel / 8;
    int pitch = (width * bytesPerPixel + 15) / 16 * 16;
    std::vector<uint8_t> storage;
    try {
        storage.assign(static_cast<size_t>(pitch) * height + 40, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_storage.swap(storage);
    auto address = reinterpret_cast<uintptr_t>(m_storage.data());
    m_firstRowOffset = static_cast<size_t>((8 - address % 8) % 8);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_bytesPerPixel = bytesPerPixel;
    m_pitch = pitch;
    m_valid = true;
    return true;
}
