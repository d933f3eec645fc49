// Whole-file reader and writer with a 32-bit size. Writing goes to a temporary file beside the
// target that replaces the target only when every byte was written, so a crash or a full disk
// never leaves a half-written settings or scene file behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace filesystem {

class CFile {
public:
    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool OpenRead(std::string_view path);
    // Only if position + count stays within the size recorded at opening.
    bool Read(void* buffer, uint32_t count);

    bool OpenWrite(std::string_view path);
    bool Write(const void* bytes, uint32_t count);

    // For a file opened for writing, true only when every write succeeded and the file now
    // stands at its target path.
    bool Close();

    bool IsOpen() const { return m_stream != nullptr; }
    uint32_t GetPosition() const { return m_position; }
    // The size at opening; -1 for a file opened for writing.
    int64_t GetSize() const { return m_size; }

private:
    void Discard();

    FILE* m_stream = nullptr;
    uint32_t m_position = 0;
    int64_t m_size = -1;
    std::string m_targetPath;     // OS path the temporary file replaces on Close
    std::string m_temporaryPath;  // empty for a file opened for reading
    bool m_writeFailed = false;
};

}  // namespace filesystem
