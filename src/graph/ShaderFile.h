// An open shader archive file: the "SHA" magic with its version and entry count, and zlib
// streams read at absolute offsets. The file stays open so that lazy loads only seek and read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace graph {

class CShaderFile {
public:
    CShaderFile() = default;
    virtual ~CShaderFile();
    CShaderFile(const CShaderFile&) = delete;
    CShaderFile& operator=(const CShaderFile&) = delete;

    bool Open(std::string_view path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint64_t GetSize() const { return m_size; }

    // The zero-terminated magic, which must be exactly "SHA", then version and count; the
    // count must be above 0 and its directory of `entrySize`-byte entries must fit the file.
    bool ReadHeader(int32_t& version, int32_t& count, uint32_t entrySize);
    bool ReadInt32(int32_t& value);
    // Inflates the stream of `storedSize` bytes at `offset` into exactly `size` bytes.
    bool ReadStream(int64_t offset, int64_t storedSize, int64_t size, std::vector<uint8_t>& out);

    // The largest inflated shader accepted, so a damaged size never allocates without bound.
    static constexpr int64_t kMaxShaderSize = 16 << 20;

private:
    bool ReadBytes(void* bytes, size_t count);

    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

}  // namespace graph
