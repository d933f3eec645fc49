// A program folder of its own for one test: a temporary folder with "SystemData" linked to the
// build's, made the current folder, with windows on SDL's offscreen video driver.
#pragma once

#include "TempFolder.h"

#include <string>

namespace test {

class CProgramFolder {
public:
    CProgramFolder();
    ~CProgramFolder();

    const std::string& GetOsPath() const { return m_folder.GetOsPath(); }
    void WriteFile(const std::string& relative, const std::string& bytes) const
    {
        m_folder.WriteFile(relative, bytes);
    }
    // The file's bytes, or "<missing>".
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    CTempFolder m_folder;
    CCurrentFolderScope* m_scope = nullptr;
};

// The build's program folder, where "SystemData" is generated.
std::string BuildProgramFolder();

}  // namespace test
