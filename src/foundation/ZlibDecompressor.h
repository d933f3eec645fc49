// One-shot inflation of zlib data into a buffer of known size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compressor {

class CZlibDecompressor {
public:
    CZlibDecompressor() = default;

    virtual void AddRef();
    // Deletes the object when the last reference goes; for objects made with new.
    virtual void Release();
    // True when the whole stream inflated into exactly the destination's size.
    virtual bool Decompress(void* destination, size_t destinationSize, const void* source,
                            size_t sourceSize);
    virtual ~CZlibDecompressor() = default;

    int GetReferenceCount() const { return m_referenceCount; }

private:
    int m_referenceCount = 1;
};

}  // namespace compressor
