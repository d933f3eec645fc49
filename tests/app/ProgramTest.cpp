// The built program started as a process, headless: it accepts its start-up dialog by itself
// and ends with Esc, so what it leaves in its program folder tells what it did.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct SProcessResult {
    int exitCode = -1000;
    bool isTimedOut = false;
    std::string errors;
};

// Runs the program with the arguments in a working folder, its standard error in a file.
SProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder)
{
    SProcessResult result;
    const std::string errorFile = workingFolder + "/stderr.txt";
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // No display; Mesa's driver leaks a little at every context teardown, which is not ours.
    std::vector<std::string> variables{"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            text.rfind("SDL_VIDEODRIVER=", 0) == 0 || text.rfind("ASAN_OPTIONS=", 0) == 0) {
            continue;
        }
        variables.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.isTimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream stream(errorFile, std::ios::binary);
    result.errors.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return result;
}

// A program folder of its own: a copy of the program beside a link to the build's SystemData.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        m_program = m_programFolder.GetOsPath() + "/orrimo";
        std::filesystem::copy_file(ORRIMO_PROGRAM, m_program);
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
        std::filesystem::create_directory_symlink(
            std::string(ORRIMO_PROGRAM_FOLDER) + "/SystemData",
            m_programFolder.GetOsPath() + "/SystemData");
        m_programFolder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"2\";\r\n");
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(m_programFolder.GetOsPath() + "/" + relative);
    }

    test::CTempFolder m_programFolder;
    test::CTempFolder m_otherFolder;
    std::string m_program;
};

TEST(ProgramHelpTest, HelpListsWhatTheProgramTakesAndStartsNothing)
{
    const std::string command = std::string(ORRIMO_PROGRAM) + " --help 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    for (const char* item : {"usage: orrimo", "-nostartupdlg", "-steamvr", "FILE...", ".vmd"}) {
        EXPECT_NE(output.find(item), std::string::npos) << item << "\n" << output;
    }
    EXPECT_EQ(output.find("running headless"), std::string::npos) << output;
}

TEST_F(ProgramTest, StartupDialogOptionIsRecognisedOnlyInLowerCase)
{
    struct SCase {
        const char* option;
        bool isDialogShown;
    };
    const SCase cases[] = {
        {"-nostartupdlg", false}, {"/nostartupdlg", false}, {"-NoStartupDlg", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.option);
        std::filesystem::remove(m_programFolder.GetOsPath() + "/Setting/Config.con");
        // The dialog writes all eight keys when it is accepted; skipping it leaves the file.
        m_programFolder.WriteFile("Setting/Startup.setting.txt", "RunType2 = \"2\";\r\n");
        const SProcessResult result = RunProgram(m_program, {c.option}, m_otherFolder.GetOsPath());
        ASSERT_FALSE(result.isTimedOut) << result.errors;
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_NE(result.errors.find("running headless"), std::string::npos) << result.errors;
        std::ifstream stream(m_programFolder.GetOsPath() + "/Setting/Startup.setting.txt");
        const std::string settings{std::istreambuf_iterator<char>(stream),
                                   std::istreambuf_iterator<char>()};
        EXPECT_EQ(settings.find("LanguageType2") != std::string::npos, c.isDialogShown) << settings;
        // Found from another working folder: the configuration lands beside the program.
        EXPECT_TRUE(Exists("Setting/Config.con"));
        EXPECT_FALSE(std::filesystem::exists(m_otherFolder.GetOsPath() + "/Setting"));
    }
}

TEST_F(ProgramTest, WorkingFolderWithSystemDataIsKept)
{
    std::filesystem::create_directory_symlink(std::string(ORRIMO_PROGRAM_FOLDER) + "/SystemData",
                                              m_otherFolder.GetOsPath() + "/SystemData");
    const SProcessResult result =
        RunProgram(m_program, {"-nostartupdlg"}, m_otherFolder.GetOsPath());
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(std::filesystem::exists(m_otherFolder.GetOsPath() + "/Setting/Config.con"));
    EXPECT_FALSE(Exists("Setting/Config.con"));
}

TEST_F(ProgramTest, FailedStartEndsWithMinusOne)
{
    // Without SystemData the graphics device finds no toon ramps and the scene view fails.
    std::filesystem::remove(m_programFolder.GetOsPath() + "/SystemData");
    const SProcessResult result =
        RunProgram(m_program, {"-nostartupdlg"}, m_otherFolder.GetOsPath());
    EXPECT_EQ(result.exitCode, 255) << result.errors;
    EXPECT_NE(result.errors.find(
                  "シーンビューの作成に失敗しました\nDirect3Dデバイスの作成に失敗しました"),
              std::string::npos)
        << result.errors;
}

// A graphics driver without SPIR-V shaders cannot draw: the start fails with the device error
// instead of stopping at the first shader.
TEST_F(ProgramTest, DriverWithoutSpirvShadersFailsTheStart)
{
    setenv("MESA_GL_VERSION_OVERRIDE", "4.5", 1);
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_gl_spirv", 1);
    const SProcessResult result =
        RunProgram(m_program, {"-nostartupdlg"}, m_otherFolder.GetOsPath());
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    unsetenv("MESA_EXTENSION_OVERRIDE");
    EXPECT_EQ(result.exitCode, 255) << result.errors;
    EXPECT_NE(result.errors.find("Direct3D"), std::string::npos) << result.errors;
}

}  // namespace
