// The in-memory image of the whole program: decoded files, textures' sources, text and camera
// images. Shared by reference count; the last Release destroys it.
#pragma once

#include "graph/RefCounter.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSurface {
public:
    CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    virtual void AddRef();
    // The release that finds the count at 1 or below destroys the image.
    virtual void Release();
    virtual uint8_t* GetPixelAddress(int x, int y);
    virtual void* GetReserved1() { return nullptr; }
    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual int GetBitsPerPixel() const { return m_bitsPerPixel; }
    virtual int GetPitch() const { return m_pitch; }
    virtual void* GetReserved2() { return nullptr; }
    virtual bool IsValid() const { return m_valid; }
    virtual bool HasAlpha() const { return m_alpha; }
    virtual ~CSurface() = default;

    // 32 or 64 bits per pixel and positive sizes; sets the valid and alpha flags.
    bool Create(int width, int height, int bitsPerPixel);
    // A 32-bit image whose alpha flag is clear.
    bool CreateOpaque(int width, int height);

    const uint8_t* GetPixelAddress(int x, int y) const;
    int GetBytesPerPixel() const { return m_bytesPerPixel; }

    // The largest width or height an image may have; larger files are refused before any
    // allocation.
    static constexpr int kMaxDimension = 16384;

private:
    // Zeroed pixel memory. A large image sits on huge pages where the system offers them, so
    // that a decoded model texture costs a few page faults instead of a thousand.
    class CPixelStorage {
    public:
        CPixelStorage() = default;
        ~CPixelStorage();
        CPixelStorage(const CPixelStorage&) = delete;
        CPixelStorage& operator=(const CPixelStorage&) = delete;

        // False, keeping the storage as it was, when the memory cannot be had.
        bool Allocate(size_t size);
        uint8_t* GetData() const { return m_data; }

    private:
        void Free();

        uint8_t* m_data = nullptr;
        void* m_mapping = nullptr;  // a mapping of its own for a large image
        size_t m_mappingSize = 0;
    };

    bool Allocate(int width, int height, int bitsPerPixel);

    thread::CRefCounter m_refCounter;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_pitch = 0;  // width × bytes per pixel rounded up to a multiple of 16
    bool m_valid = false;
    bool m_alpha = false;
    CPixelStorage m_storage;       // pitch × height + 40 bytes
    size_t m_firstRowOffset = 0;  // to the first 8-byte-aligned address of the storage
};

// Owning handle that releases its reference.
struct SSurfaceReleaser {
    void operator()(CSurface* surface) const
    {
        if (surface != nullptr) surface->Release();
    }
};
using CSurfacePtr = std::unique_ptr<CSurface, SSurfaceReleaser>;
