#include "foundation/ZlibDecompressor.h"

#include <zlib.h>

#include <climits>

namespace compressor {

void CZlibDecompressor::AddRef() { ++m_referenceCount; }

void CZlibDecompressor::Release()
{
    if (--m_referenceCount == 0) delete this;
}

bool CZlibDecompressor::Decompress(void* destination, size_t destinationSize, const void* source,
                                   size_t sourceSize)
{
    if (destinationSize > UINT_MAX || sourceSize > UINT_MAX) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceSize);
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(destinationSize);
    int result = inflate(&stream, Z_FINISH);
    uLong produced = stream.total_out;
    inflateEnd(&stream);
    // A stream that ends short of the size its container announced is damaged: the rest of the
    // destination would be left as it was.
    return result == Z_STREAM_END && produced == destinationSize;
}

}  // namespace compressor
