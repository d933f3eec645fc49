// The menu as the viewer sees it, compared with reference frames: the top page in each
// interface language and a page of sliders. The field of view is narrowed to 20 degrees so that
// the boards fill the frame.
//
// ORRIMO_RECORD_REFERENCE_FRAMES=1 writes the reference frames instead of comparing (the test
// is then skipped); look at them before committing them.
#include "app/SceneView.h"

#include "ImageDifference.h"
#include "ProgramFolder.h"

#include "graph/Graph.h"
#include "graph/Surface.h"
#include "language/LanguageIndex.h"
#include "menu/MainMenu.h"
#include "platform/KeyMapping.h"
#include "platform/WindowImp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

class CMenuImageWindow : public platform::CWindowImp {
public:
    CMenuImageWindow()
    {
        m_className = "SceneViewMenuImageTest";
        m_title = "SceneViewMenuImageTest";
        m_width = kWidth;
        m_height = kHeight;
    }
};

class SceneViewMenuImageTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateWindowImp());
        m_scene.SetSoundLoopback(48000);
        m_scene.GetFrameClock().SetManual(true);
    }
    void TearDown() override
    {
        m_scene.Shutdown();
        m_window.DestroyWindowImp();
    }
    void Start(int32_t languageIndex)
    {
        ASSERT_TRUE(m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow, 0, 1, 1,
                                       0, nullptr, nullptr, languageIndex));
        m_scene.DismissError();
        m_scene.SetMenuSetting(EMenuSetting::FieldOfView, 20.0f);
    }
    // Enough frames for every visible board to get its sprite, then the frame.
    CSurfacePtr RenderMenu()
    {
        for (int i = 0; i < 12; ++i) {
            m_scene.GetFrameClock().Advance(0.02);
            EXPECT_TRUE(m_scene.Frame(platform::CInputState(), nullptr));
        }
        CSurfacePtr image(new CSurface);
        EXPECT_TRUE(image->Create(kWidth, kHeight, 32));
        EXPECT_TRUE(m_scene.GetGraph()->ReadBackBuffer(*image));
        return image;
    }
    static std::string ReferencePath(const std::string& name)
    {
        return std::string(ORRIMO_TESTS_SOURCE_FOLDER) + "/app/golden/" + name + ".png";
    }

    test::CProgramFolder m_folder;
    CMenuImageWindow m_window;
    CSceneView m_scene;
};

TEST_P(SceneViewMenuImageTest, TheTopPageInTheInterfaceLanguage)
{
    Start(GetParam());
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    ASSERT_EQ(m_scene.GetMainMenu()->GetPage(), 1);
    const char* const names[] = {"Japanese", "English", "French"};
    test::ExpectLikeReferenceImage(
        *RenderMenu(), ReferencePath(std::string("MenuTop") + names[GetParam()] + "_320x160"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SceneViewMenuImageTest,
                         ::testing::Values(language::kJapanese, language::kEnglish,
                                           language::kFrench));

// The light page: six sliders with their knobs and values, the third selected, at its minimum.
TEST_F(SceneViewMenuImageTest, ASliderPage)
{
    Start(language::kJapanese);
    m_scene.SetMenuSetting(EMenuSetting::LightIntensity, 0.0f);
    m_scene.ExecuteKeyCommand(platform::kVkSpace);
    for (int i = 0; i < 5; ++i) m_scene.MenuCursorDown();
    m_scene.MenuConfirm();
    for (int i = 0; i < 4; ++i) m_scene.MenuCursorDown();
    m_scene.MenuConfirm();
    ASSERT_EQ(m_scene.GetMainMenu()->GetPage(), 36);
    m_scene.MenuCursorDown();
    m_scene.MenuCursorDown();
    test::ExpectLikeReferenceImage(*RenderMenu(), ReferencePath("MenuLightSliders_320x160"));
}

}  // namespace
