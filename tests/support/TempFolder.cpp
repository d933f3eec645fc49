/*
 * Gives each test a uniquely named folder under the system temporary folder, deleted with
 * everything in it when the object goes, and switches the process's current folder for a scope,
 * restoring the earlier one afterwards.
 */
#include "TempFolder.h"

#include "foundation/OsPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {

CTempFolder::CTempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
    // afterwards holds the created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "orrimo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_osPath = pattern;
}

CTempFolder::~CTempFolder()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::filesystem::remove_all(m_osPath, error);
}

std::string CTempFolder::GetInternalPath() const { return filesystem::FromOsPath(m_osPath) + "\\"; }

std::string CTempFolder::Internal(const std::string& name) const { return GetInternalPath() + name; }

void CTempFolder::WriteFile(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path path = std::filesystem::path(m_osPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CCurrentFolderScope::CCurrentFolderScope(const std::string& osPath)
    : m_previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(osPath);
}

CCurrentFolderScope::~CCurrentFolderScope()
{
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
}

}  // namespace test
