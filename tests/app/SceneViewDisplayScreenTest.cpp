// A desktop window on a field's display screen, chosen from the menu as a user does: a private
// X server shows a window half red, half blue, and the field's pane marked as a display screen
// shows it in the frame.
#include "app/SceneView.h"

#include "SceneViewMenuFixture.h"
#include "XvfbServer.h"

#include "model/PolyObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::kHeight;
using test::kWidth;

constexpr const char* kTitle = "テスト画面";

// One upright pane 4 m wide and 3 m high at z = 3, both windings, the window's top-left corner
// at the pane's top-left as seen from the camera.
std::string PaneDocument()
{
    const float corners[4][3] = {{-2, 3, 3}, {2, 3, 3}, {2, 0, 3}, {-2, 0, 3}};
    std::string vertices;
    for (const auto& c : corners) {
        vertices += "\t\t" + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                    std::to_string(-c[2]) + "\n";
    }
    return "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n"
           "\t\"Screen\" col(0.5 0.5 0.5 1) dif(0.8) amb(0.6)\n}\n"
           "Object \"pane\" {\n\tvertex 8 {\n" +
           vertices + vertices +
           "\t}\n\tface 2 {\n"
           "\t\t4 V(0 1 2 3) M(0) UV(0 0 1 0 1 1 0 1)\n"
           "\t\t4 V(7 6 5 4) M(0) UV(0 1 1 1 1 0 0 0)\n\t}\n}\nEof\n";
}

class SceneViewDisplayScreenTest : public test::SceneViewMenuTest {
protected:
    void SetUp() override
    {
        SceneViewMenuTest::SetUp();
        Start();
        ASSERT_TRUE(m_server.Start(320, 240)) << m_server.GetError();
        m_folder.WriteFile("UserFile/Field/Pane/Pane.mqo", PaneDocument());
        m_folder.WriteFile("UserFile/Field/Pane/Pane.setting.txt",
                           "DisplayScreen = Screen, 4, 3;\n");
        LoadPane();
        m_scene.GetCamera().Set({0.0f, 1.5f, -2.0f}, geometry::SQuaternion{});
    }
    void LoadPane()
    {
        m_scene.LoadField("UserFile\\Field\\Pane\\Pane.mqo", false, true);
        ASSERT_FALSE(m_scene.IsErrorShown()) << text::Cp932ToUtf8(m_scene.GetShownErrorText());
    }
    CPolyMaterial& Screen() { return *m_scene.GetField()->GetMaterials()[0]; }
    // The frame's pixel a quarter of the pane's width left or right of its centre.
    std::vector<int> Beside(bool isRight)
    {
        EXPECT_TRUE(FrameAfter(1.0 / 30));
        const CSurfacePtr frame = ReadFrame();
        return test::PixelAt(*frame, kWidth / 2 + (isRight ? kWidth / 10 : -kWidth / 10),
                             kHeight / 2);
    }
    void ChooseWindow(const char* title)
    {
        OpenMenu();
        Choose("その他");
        Choose("仮想ウィンドウ選択");
        ASSERT_EQ(Page(), 34);
        Choose(title);
    }

    test::CXvfbServer m_server;
};

bool IsRed(const std::vector<int>& p)
{
    return p[0] > 200 && p[1] < 40 && p[2] < 40;
}

bool IsBlue(const std::vector<int>& p)
{
    return p[2] > 200 && p[0] < 40 && p[1] < 40;
}

TEST_F(SceneViewDisplayScreenTest, TheChosenWindowIsShownLiveOnThePane)
{
    const uint64_t hidden =
        m_server.CreateWindow(0, 0, 20, 20, "Hidden", [](int, int) { return 0u; });
    m_server.MarkHidden(hidden);
    const uint64_t window = m_server.CreateWindow(
        100, 50, 80, 60, kTitle, [](int x, int) { return x < 40 ? 0xFF0000u : 0x0000FFu; });
    EXPECT_FALSE(IsRed(Beside(false)));  // the pane's own grey until a window is chosen

    OpenMenu();
    Choose("その他");
    Choose("仮想ウィンドウ選択");
    ASSERT_EQ(Page(), 34);
    EXPECT_EQ(IndexOf("Hidden"), -1);
    ASSERT_GE(IndexOf(kTitle), 0);
    Choose(kTitle);
    EXPECT_FALSE(m_scene.IsMenuOpen());
    EXPECT_NE(Screen().GetScreenWindow(), 0u);
    EXPECT_TRUE(Screen().ShowsScreenCursor());

    EXPECT_TRUE(IsRed(Beside(false)));
    EXPECT_TRUE(IsBlue(Beside(true)));

    // A live picture: what the window shows next is what the pane shows next.
    m_server.Paint(window, 80, 60, [](int, int) { return 0x0000FFu; });
    EXPECT_TRUE(IsBlue(Beside(false)));
}

TEST_F(SceneViewDisplayScreenTest, TheCursorSettingReachesTheFieldAndANewFieldStartsBlank)
{
    m_server.CreateWindow(100, 50, 80, 60, kTitle, [](int, int) { return 0xFF0000u; });
    ChooseWindow(kTitle);
    OpenMenu();
    Choose("設定");
    Choose("仮想ウィンドウマウスカーソル表示設定");
    Choose("表示しない");
    EXPECT_FALSE(m_scene.GetConfig().displayScreenCursor);
    EXPECT_FALSE(Screen().ShowsScreenCursor());
    EXPECT_NE(Screen().GetScreenWindow(), 0u);

    LoadPane();
    EXPECT_EQ(Screen().GetScreenWindow(), 0u);
    EXPECT_FALSE(IsRed(Beside(false)));
}

TEST_F(SceneViewDisplayScreenTest, AClosedWindowLeavesTheLastPictureAndTheSceneRunsOn)
{
    const uint64_t window =
        m_server.CreateWindow(100, 50, 80, 60, kTitle, [](int, int) { return 0xFF0000u; });
    ChooseWindow(kTitle);
    EXPECT_TRUE(IsRed(Beside(false)));
    m_server.DestroyWindow(window);
    EXPECT_TRUE(IsRed(Beside(false)));
    EXPECT_FALSE(m_scene.IsErrorShown());
}

}  // namespace
