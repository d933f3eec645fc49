/*
 * Reads the version-0 indexed archive. Open checks the header and loads the whole directory of
 * offset, stored-size and size triples into memory. Read then inflates one entry through the file,
 * which stays open between reads.
 */
#include "graph/ShaderArchive.h"

bool CShaderArchive::Open(std::string_view path)
{
    m_file.Close();
    m_entries.clear();
    int32_t version = 0, count = 0;
    if (!m_file.Open(path) || !m_file.ReadHeader(version, count, 12) || version != 0) {
        m_file.Close();
        return false;
    }
    // The count is positive here because ReadHeader refuses zero or less and has checked that the
    // 12-byte entries fit the file.
    m_entries.resize(static_cast<size_t>(count));
    for (SEntry& entry : m_entries) {
        if (!m_file.ReadInt32(entry.offset) || !m_file.ReadInt32(entry.storedSize) ||
            !m_file.ReadInt32(entry.size)) {
            m_entries.clear();
            m_file.Close();
            return false;
        }
    }
    return true;
}

bool CShaderArchive::Read(int index, std::vector<uint8_t>& bytes)
{
    if (index < 0 || index >= GetCount()) return false;
    const SEntry& entry = m_entries[static_cast<size_t>(index)];
    return m_file.ReadStream(entry.offset, entry.storedSize, entry.size, bytes);
}
