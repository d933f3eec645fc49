/*
 * Implements reference counting and pixel memory for CSurface. Allocate works out a
 * 16-byte-aligned pitch and asks CPixelStorage for zeroed memory. It then records the offset of
 * the first 8-byte-aligned byte, and GetPixelAddress adds row and column to that offset.
 * CPixelStorage takes a 2 MiB-aligned anonymous mapping of its own for sizes of 2 MiB and up, uses
 * the heap for smaller ones, and frees whichever it holds.
 */
#include "graph/Surface.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

}  // namespace

CSurface::CPixelStorage::~CPixelStorage()
{
    Free();
}

bool CSurface::CPixelStorage::Allocate(size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    // On the heap, where AddressSanitizer sees a decoder write past the end.
    constexpr bool kMaySitOnHugePages = false;
#else
    constexpr bool kMaySitOnHugePages = true;
#endif
    if (kMaySitOnHugePages && size >= kHugePageBytes) {
        // Example: a 5 MiB request rounds up to 6 MiB and maps 8 MiB. The spare 2 MiB absorbs the
        // up to 2 MiB − 1 bytes lost when the start moves up to the next 2 MiB boundary.
        const size_t rounded = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        const size_t mappingSize = rounded + kHugePageBytes;  // room to align the start
        void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return false;
        auto address = reinterpret_cast<uintptr_t>(mapping);
        auto* data = reinterpret_cast<uint8_t*>((address + kHugePageBytes - 1) / kHugePageBytes *
                                                kHugePageBytes);
        // Only advice: without huge pages the memory is simply ordinary pages.
        madvise(data, rounded, MADV_HUGEPAGE);
        // The old memory is freed only once the new memory exists, so a failed mmap or new keeps
        // the old pixels.
        Free();
        m_data = data;  // a fresh mapping reads as zeros
        m_mapping = mapping;
        m_mappingSize = mappingSize;
        return true;
    }
    auto* data = new (std::nothrow) uint8_t[size]();
    if (data == nullptr) return false;
    Free();
    m_data = data;
    return true;
}

void CSurface::CPixelStorage::Free()
{
    if (m_mapping != nullptr) {
        // A mapping is unmapped from its own start and size, not from the aligned data pointer.
        munmap(m_mapping, m_mappingSize);
    } else {
        delete[] m_data;
    }
    m_data = nullptr;
    m_mapping = nullptr;
    m_mappingSize = 0;
}

void CSurface::AddRef()
{
    m_refCounter.AddRef();
}

void CSurface::Release()
{
    // Because of delete this, a surface must come from new, and nothing may use it after its last
    // Release.
    if (m_refCounter.ReleaseIsLast()) delete this;
}

uint8_t* CSurface::GetPixelAddress(int x, int y)
{
    // The size_t casts keep large offsets out of int arithmetic. At 16384 rows of a 131072-byte
    // pitch the offset passes 2^31.
    return m_storage.GetData() + m_firstRowOffset + static_cast<size_t>(y) * m_pitch +
           static_cast<size_t>(x) * m_bytesPerPixel;
}

const uint8_t* CSurface::GetPixelAddress(int x, int y) const
{
    return m_storage.GetData() + m_firstRowOffset + static_cast<size_t>(y) * m_pitch +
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
    // Every refusal and every failed allocation leave the previous image and its fields as they
    // were.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    int bytesPerPixel = bitsPerPixel / 8;
    // Example: 101 pixels × 4 bytes = 404, rounded up to 416.
    int pitch = (width * bytesPerPixel + 15) / 16 * 16;
    // Computed in size_t, since 131072 × 16384 for the largest 64-bit image would overflow int.
    // The 40 extra bytes cover a first-row offset of up to 7 and leave spare bytes after the last
    // row.
    if (!m_storage.Allocate(static_cast<size_t>(pitch) * height + 40)) return false;
    auto address = reinterpret_cast<uintptr_t>(m_storage.GetData());
    // An address 3 past an 8-byte boundary gives offset 5, and an aligned address gives 0.
    m_firstRowOffset = static_cast<size_t>((8 - address % 8) % 8);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_bytesPerPixel = bytesPerPixel;
    m_pitch = pitch;
    m_valid = true;
    return true;
}
