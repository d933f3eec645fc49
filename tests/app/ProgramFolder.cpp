#include "ProgramFolder.h"

#include "platform/VideoDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool g_isGLUsed = false;

}  // namespace

// Mesa's software driver keeps a few bytes of every destroyed GL context and unloads itself at
// exit, so those blocks cannot be suppressed by module name; a test process that opened
// windows does not check for leaks.
extern "C" int __lsan_is_turned_off()
{
    return g_isGLUsed ? 1 : 0;
}

namespace test {

std::string BuildProgramFolder()
{
    return ORRIMO_PROGRAM_FOLDER;
}

CProgramFolder::CProgramFolder()
{
    g_isGLUsed = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::KeepVideoStarted();
    std::filesystem::create_directory_symlink(BuildProgramFolder() + "/SystemData",
                                              m_folder.GetOsPath() + "/SystemData");
    m_scope = new CCurrentFolderScope(m_folder.GetOsPath());
}

CProgramFolder::~CProgramFolder()
{
    delete m_scope;
}

std::string CProgramFolder::ReadFile(const std::string& relative) const
{
    std::ifstream stream(GetOsPath() + "/" + relative, std::ios::binary);
    if (!stream) return "<missing>";
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool CProgramFolder::Exists(const std::string& relative) const
{
    return std::filesystem::exists(GetOsPath() + "/" + relative);
}

}  // namespace test
