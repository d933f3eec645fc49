/*
 * Reads and writes whole files of at most 32-bit size. OpenRead measures the file by seeking to
 * its end, and Read refuses to go past that recorded size. OpenWrite creates a hidden temporary
 * file beside the target, and Write appends to it. Close flushes and syncs that file, then renames
 * it over the target, or unlinks it after any failure. A non-empty m_temporaryPath marks write
 * mode, and the destructor's Close commits a writer that was never closed.
 */
#include "foundation/File.h"

#include "foundation/OsPath.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace filesystem {
namespace {

// The largest uint32_t value, because Read counts and m_position are 32-bit.
constexpr int64_t kMaxFileSize = 0xFFFFFFFFLL;

// "folder/.name.XXXXXX" beside the target: hidden from listings if it is ever left behind.
std::string TemporaryPattern(const std::string& target)
{
    // For "data/scene.bin" this gives "data/.scene.bin.XXXXXX", and for "a.txt" it gives
    // ".a.txt.XXXXXX"; the leading dot keeps folder listings from showing the file.
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

}  // namespace

CFile::~CFile() { Close(); }

bool CFile::OpenRead(std::string_view path)
{
    // Releases or commits whatever this object held before, so one CFile can be reopened.
    Close();
    std::string osPath = ToOsPath(path);
    FILE* stream = std::fopen(osPath.c_str(), "rb");
    if (stream == nullptr) return false;
    int64_t size = -1;
    // If either seek fails, size stays -1 and the next check rejects the file.
    if (fseeko(stream, 0, SEEK_END) == 0) size = ftello(stream);
    if (size < 0 || size > kMaxFileSize || fseeko(stream, 0, SEEK_SET) != 0) {
        std::fclose(stream);
        return false;
    }
    m_stream = stream;
    m_size = size;
    m_position = 0;
    return true;
}

bool CFile::Read(void* buffer, uint32_t count)
{
    if (m_stream == nullptr || !m_temporaryPath.empty()) return false;
    // Widening before adding stops a wrap: position 0xFFFFFFF0 plus count 0x20 would overflow in
    // 32 bits and pass the test.
    if (static_cast<int64_t>(m_position) + count > m_size) return false;
    if (count == 0) return true;
    if (std::fread(buffer, 1, count, m_stream) != count) return false;
    m_position += count;
    return true;
}

bool CFile::OpenWrite(std::string_view path)
{
    Close();
    m_targetPath = ToOsPath(path);
    std::string pattern = TemporaryPattern(m_targetPath);
    // mkstemp rewrites the X's in pattern, so pattern becomes the real temporary path that is
    // stored below.
    int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return false;
    ::fchmod(descriptor, 0644);
    m_stream = ::fdopen(descriptor, "wb");
    if (m_stream == nullptr) {
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return false;
    }
    m_temporaryPath = pattern;
    m_position = 0;
    // The size is not tracked while writing.
    m_size = -1;
    m_writeFailed = false;
    return true;
}

bool CFile::Write(const void* bytes, uint32_t count)
{
    if (m_stream == nullptr || m_temporaryPath.empty()) return false;
    if (count == 0) return true;
    // A short write is remembered so that Close discards the temporary file instead of publishing
    // part of the data.
    if (std::fwrite(bytes, 1, count, m_stream) != count) {
        m_writeFailed = true;
        return false;
    }
    m_position += count;
    return true;
}

bool CFile::Close()
{
    if (m_stream == nullptr) return true;
    if (m_temporaryPath.empty()) {
        bool closed = std::fclose(m_stream) == 0;
        m_stream = nullptr;
        return closed;
    }
    // If the flush fails, the sync is skipped, but the stream is still closed on the next line
    // whatever the outcome.
    bool written = !m_writeFailed && std::fflush(m_stream) == 0 && ::fsync(fileno(m_stream)) == 0;
    bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    // The target is replaced only after a successful close; on any failure the old target stays as
    // it was and the temporary file is removed.
    if (!written || !closed || std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0) {
        Discard();
        return false;
    }
    m_temporaryPath.clear();
    return true;
}

void CFile::Discard()
{
    ::unlink(m_temporaryPath.c_str());
    // Cleared so that a later Close or OpenWrite does not treat the old temporary file as pending.
    m_temporaryPath.clear();
}

}  // namespace filesystem
