/*
 * Holds the ordered path strings and mirrors them to a CR LF text file. PushFront and Remove set
 * m_isChanged on any edit, Load resets it, and Save clears it only after a successful write, so a
 * failed write is tried again on the next Save.
 */
#include "app/RecentFileNameList.h"

#include "foundation/FileSystem.h"

#include <algorithm>

void CRecentFileNameList::PushFront(std::string_view path)
{
    // Comparison is exact and case-sensitive; PushFront never leaves two equal entries, though
    // Load keeps any duplicates the file holds.
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    // Already first: nothing moves and the changed flag is left as it was.
    if (found != m_entries.end() && found == m_entries.begin()) return;
    if (found != m_entries.end()) m_entries.erase(found);
    m_entries.insert(m_entries.begin(), std::string(path));
    m_isChanged = true;
}

void CRecentFileNameList::Remove(std::string_view path)
{
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    if (found == m_entries.end()) return;
    m_entries.erase(found);
    m_isChanged = true;
}

bool CRecentFileNameList::Contains(std::string_view path) const
{
    return std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end();
}

bool CRecentFileNameList::Load(std::string_view fileName)
{
    m_entries.clear();
    m_isChanged = false;
    std::vector<uint8_t> bytes;
    if (!filesystem::ReadWholeFile(fileName, bytes)) return false;
    std::string entry;
    for (uint8_t byte : bytes) {
        if (byte == '\r') {
            if (!entry.empty()) m_entries.push_back(std::move(entry));
            entry.clear();
        } else if (byte != '\n') {
            entry.push_back(static_cast<char>(byte));
        }
    }
    return true;
}

bool CRecentFileNameList::Save(std::string_view fileName)
{
    if (!m_isChanged) return true;
    std::string text;
    for (const std::string& entry : m_entries) {
        text += entry;
        text += "\r\n";
    }
    if (!filesystem::WriteWholeFile(fileName, text.data(), text.size())) return false;
    m_isChanged = false;
    return true;
}
