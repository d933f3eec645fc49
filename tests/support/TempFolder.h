// A fresh folder below the system's temporary folder for one test, removed afterwards.
#pragma once

#include <string>

namespace test {

class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The folder as an OS path and as an internal path (with a trailing backslash).
    const std::string& GetOsPath() const { return m_osPath; }
    std::string GetInternalPath() const;
    // An internal path for a name inside the folder.
    std::string Internal(const std::string& name) const;
    // Writes a file below the folder (OS-relative name with slashes); creates parents.
    void WriteFile(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_osPath;
};

// Makes a folder the current folder (the program folder, to which internal paths are relative)
// for its lifetime.
class CCurrentFolderScope {
public:
    explicit CCurrentFolderScope(const std::string& osPath);
    ~CCurrentFolderScope();
    CCurrentFolderScope(const CCurrentFolderScope&) = delete;
    CCurrentFolderScope& operator=(const CCurrentFolderScope&) = delete;

private:
    std::string m_previous;
};

}  // namespace test
