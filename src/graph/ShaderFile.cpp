/*
 * Wraps a stdio file for reading shader archives. Open records the file size by seeking to the
 * end. ReadHeader parses the magic, version and count from the start and leaves the position at
 * the directory, so the caller's ReadInt32 calls for the directory must follow it directly.
 * ReadStream seeks to an absolute offset, reads the deflated bytes and inflates them into a buffer
 * of the stated size. Close resets the handle and size, and Open and the destructor both run it.
 */
#include "graph/ShaderFile.h"

#include "foundation/OsPath.h"
#include "foundation/ZlibDecompressor.h"

#include <cstring>
#include <new>
#include <string>

namespace graph {

CShaderFile::~CShaderFile()
{
    Close();
}

bool CShaderFile::Open(std::string_view path)
{
    Close();
    std::string osPath = filesystem::ToOsPath(path);
    m_file = std::fopen(osPath.c_str(), "rb");
    if (m_file == nullptr) return false;
    if (std::fseek(m_file, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    // ftell reports failure as a negative value, so a negative size is refused before it becomes
    // m_size.
    long size = std::ftell(m_file);
    if (size < 0 || std::fseek(m_file, 0, SEEK_SET) != 0) {
        Close();
        return false;
    }
    m_size = static_cast<uint64_t>(size);
    return true;
}

void CShaderFile::Close()
{
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

bool CShaderFile::ReadBytes(void* bytes, size_t count)
{
    // A short read, including one at end of file, counts as failure. Reads start at the current
    // position, so every caller depends on the seek or read that came before.
    return m_file != nullptr && std::fread(bytes, 1, count, m_file) == count;
}

bool CShaderFile::ReadInt32(int32_t& value)
{
    // The four bytes are copied as they are, in host byte order, with no conversion.
    return ReadBytes(&value, 4);
}

bool CShaderFile::ReadHeader(int32_t& version, int32_t& count, uint32_t entrySize)
{
    if (m_file == nullptr || std::fseek(m_file, 0, SEEK_SET) != 0) return false;
    // The magic is a zero-terminated string, read in chunks of at most 128 bytes.
    std::string magic;
    char chunk[128];
    long position = 0;
    for (;;) {
        // Chunks may read past the magic. position counts only the magic and its zero, and the
        // seek after the loop puts the file just past the terminator; "SHA" with its zero gives
        // position 4.
        size_t got = std::fread(chunk, 1, sizeof(chunk), m_file);
        if (got == 0) return false;
        const void* zero = std::memchr(chunk, 0, got);
        if (zero != nullptr) {
            size_t length = static_cast<size_t>(static_cast<const char*>(zero) - chunk);
            magic.append(chunk, length);
            position += static_cast<long>(length) + 1;
            break;
        }
        magic.append(chunk, got);
        position += static_cast<long>(got);
        if (magic.size() > 3) return false;  // already longer than the magic can be
    }
    if (magic != "SHA" || std::fseek(m_file, position, SEEK_SET) != 0) return false;
    if (!ReadInt32(version) || !ReadInt32(count) || count <= 0) return false;
    // Computed in 64 bits so a large count cannot overflow. For example, "SHA" with its zero and 2
    // entries of 12 bytes end at 4 + 8 + 24 = 36, which must not exceed the file size.
    const uint64_t directoryEnd =
        static_cast<uint64_t>(position) + 8 + static_cast<uint64_t>(count) * entrySize;
    return directoryEnd <= m_size;
}

bool CShaderFile::ReadStream(int64_t offset, int64_t storedSize, int64_t size,
                             std::vector<uint8_t>& out)
{
    if (m_file == nullptr || offset < 0 || storedSize <= 0 || size <= 0 || size > kMaxShaderSize) {
        return false;
    }
    // Deflate cannot expand by more than about 1032 : 1, so a larger stated size is damage and
    // is refused before its buffer is allocated.
    if (size > storedSize * 1032 + 64) return false;
    // The second check subtracts instead of adding offset and storedSize, so the sum cannot
    // overflow. Together the two checks keep the stored bytes inside the file.
    if (static_cast<uint64_t>(offset) > m_size ||
        static_cast<uint64_t>(storedSize) > m_size - static_cast<uint64_t>(offset)) {
        return false;
    }
    try {
        // Both buffers are allocated inside the try block, so an allocation failure for either one
        // becomes a false return.
        std::vector<uint8_t> stored(static_cast<size_t>(storedSize));
        if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
        if (!ReadBytes(stored.data(), stored.size())) return false;
        // out is resized and zero-filled to exactly the stated size before inflating, and the
        // decompressor is given that length as its output room.
        out.assign(static_cast<size_t>(size), 0);
        compressor::CZlibDecompressor inflater;
        return inflater.Decompress(out.data(), out.size(), stored.data(), stored.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace graph
