// The files of one drag-and-drop, in the order the system reported them.
#pragma once

#include <string>
#include <vector>

namespace platform {

class CDropFiles {
public:
    void Add(std::string osPath) { m_osPaths.push_back(std::move(osPath)); }
    size_t GetCount() const { return m_osPaths.size(); }
    // The internal path of a file; false when the OS path has no code page 932 form, so that
    // a file the program could not open again is left out rather than handed on garbled.
    bool QueryFile(size_t index, std::string& path) const;

private:
    std::vector<std::string> m_osPaths;
};

}  // namespace platform
