// A recent-file or favourite list: paths, most recent first, kept in a text file below
// "Setting" with one "path\r\n" line per entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CRecentFileNameList {
public:
    // Moves the path to the front, or inserts it there.
    void PushFront(std::string_view path);
    // Removes the first entry equal to the path.
    void Remove(std::string_view path);
    bool Contains(std::string_view path) const;

    // Clears the list, then reads it: a CR ends an entry, LF bytes are ignored, empty entries
    // and bytes after the last CR are dropped. A file that cannot be read gives an empty list.
    bool Load(std::string_view fileName);
    // Writes the list when it changed since it was loaded (or was never loaded). An unchanged
    // list is not rewritten, so a file that could not be read at start stays as it is, while a
    // list emptied by the user is saved empty.
    bool Save(std::string_view fileName);

    const std::vector<std::string>& GetEntries() const { return m_entries; }
    bool IsChanged() const { return m_isChanged; }

private:
    std::vector<std::string> m_entries;
    bool m_isChanged = true;
};
