// The scene view with the menu driven as a user drives it: the keys and commands that reach the
// menu, and real models, motions, a stage and music in the program's user folders.
#pragma once

#include "SceneViewFixture.h"
#include "TestData.h"

#include "character/Character.h"
#include "menu/MainMenu.h"
#include "platform/KeyMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test {

inline constexpr const char* kGenePath = "UserFile\\Model\\Gene\\Gene.pmx";
inline constexpr const char* kMotionPath = "UserFile\\Motion\\stand.vmd";
inline constexpr const char* kStagePath = "UserFile\\Field\\ninja.mqo";
inline constexpr const char* kMusicPath = "UserFile\\BGM\\Front_Center.wav";

// Real files in the program's user folders, as a user would put them there.
inline void LinkUserFiles(const std::string& programFolder)
{
    namespace fs = std::filesystem;
    const fs::path root(programFolder);
    const fs::path gene = root / "UserFile" / "Model" / "Gene";
    fs::create_directories(gene);
    fs::create_symlink(TestDataPath("gene/Gene_light.pmx"), gene / "Gene.pmx");
    fs::create_directory_symlink(TestDataPath("gene/light"), gene / "light");
    fs::create_directories(root / "UserFile" / "Motion");
    fs::create_symlink(TestDataPath("gene/motion/stand.vmd"),
                       root / "UserFile" / "Motion" / "stand.vmd");
    fs::create_directories(root / "UserFile" / "Field");
    fs::create_symlink(TestDataPath("glmetaseq/ninja.mqo"),
                       root / "UserFile" / "Field" / "ninja.mqo");
    fs::create_directories(root / "UserFile" / "BGM");
    fs::create_symlink(kWave, root / "UserFile" / "BGM" / "Front_Center.wav");
    // The start-up has made the settings folder, where scenes are saved.
    fs::create_directories(root / "Setting");
}

class SceneViewMenuTest : public SceneViewTest {
protected:
    void Start()
    {
        ASSERT_TRUE(Initialize()) << text::Cp932ToUtf8(m_scene.GetErrorText());
        m_scene.DismissError();
    }
    void LinkUserFiles() { test::LinkUserFiles(m_folder.GetOsPath()); }

    const CMainMenu& Menu() const { return *m_scene.GetMainMenu(); }
    int32_t Page() const { return Menu().GetPage(); }
    const std::vector<std::string>& Labels() const { return Menu().GetMenu().GetLabels(); }
    int32_t IndexOf(const char* utf8) const
    {
        const auto found = std::find(Labels().begin(), Labels().end(), Sjis(utf8));
        return found == Labels().end() ? -1 : static_cast<int32_t>(found - Labels().begin());
    }
    // The cursor keys to the entry.
    void MoveTo(int32_t index)
    {
        while (Menu().GetMenu().GetSelected() < index) m_scene.MenuCursorDown();
        while (Menu().GetMenu().GetSelected() > index) m_scene.MenuCursorUp();
    }
    // Walks to the entry with that label, presses Enter and lets a list being built finish.
    void Choose(const char* utf8)
    {
        const int32_t index = IndexOf(utf8);
        ASSERT_GE(index, 0) << utf8 << " is not on page " << Page();
        MoveTo(index);
        m_scene.ExecuteKeyCommand(platform::kVkReturn);
        WaitForList();
    }
    void OpenMenu()
    {
        if (m_scene.IsMenuOpen()) m_scene.ExecuteKeyCommand(platform::kVkSpace);
        m_scene.ExecuteKeyCommand(platform::kVkSpace);
        ASSERT_EQ(Page(), 1);
    }
    void WaitForList()
    {
        for (int i = 0; i < 2000 && Menu().IsBusy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(FrameAfter(0.02));
        }
        ASSERT_FALSE(Menu().IsBusy());
    }
    // Holds the right or left arrow for `frames` frames of 50 ms.
    void Hold(bool isRight, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_scene.AdjustMenu(isRight ? 0.05f : -0.05f, false, false);
            ASSERT_TRUE(FrameAfter(0.05));
        }
    }
    CCharacter& Current() { return *m_scene.GetSelectedCharacter(); }
};

}  // namespace test
