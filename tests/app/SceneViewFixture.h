// The scene view on an offscreen window with a loopback sound device and a manual frame clock,
// in a program folder of its own: the fixture of the scene view's tests.
#pragma once

#include "ProgramFolder.h"

#include "app/SceneView.h"
#include "foundation/OsPath.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"
#include "platform/InputState.h"
#include "platform/WindowImp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test {

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 96;
inline const char* const kWave = "/usr/share/sounds/alsa/Front_Center.wav";

class CTestWindow : public platform::CWindowImp {
public:
    CTestWindow()
    {
        m_className = "SceneViewTest";
        m_title = "SceneViewTest";
        m_width = kWidth;
        m_height = kHeight;
    }
};

// Red, green, blue, alpha of a frame read from the back buffer.
inline std::vector<int> PixelAt(const CSurface& image, int x, int y)
{
    const uint8_t* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

class SceneViewTest : public ::testing::Test {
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

    bool Initialize(int multisampleCount = 0)
    {
        return m_scene.Initialize(&m_window, kWidth, kHeight, CSceneView::kRunWindow,
                                  multisampleCount, 1, 1, 0, nullptr, nullptr, 0);
    }
    // One frame of the main loop after `seconds` of wall time.
    bool FrameAfter(double seconds)
    {
        m_scene.GetFrameClock().Advance(seconds);
        return m_scene.Frame(m_keys, nullptr);
    }
    CSurfacePtr ReadFrame()
    {
        CSurfacePtr image(new CSurface);
        EXPECT_TRUE(image->Create(kWidth, kHeight, 32));
        EXPECT_TRUE(m_scene.GetGraph()->ReadBackBuffer(*image));
        return image;
    }
    // A pass whose target has gone fails, and with it the frame, which ends the program; with
    // the target made again the next frame draws. Each target is named in the failure.
    void ExpectEachLostTargetEndsTheFrame(
        const std::vector<std::pair<const char*, graph::CRenderTarget*>>& targets)
    {
        ASSERT_TRUE(FrameAfter(1.0 / 60));
        for (const auto& [name, target] : targets) {
            SCOPED_TRACE(name);
            ASSERT_NE(target, nullptr);
            target->OnLost();
            EXPECT_FALSE(FrameAfter(1.0 / 60));
            ASSERT_TRUE(target->OnRecreate());
            EXPECT_TRUE(FrameAfter(1.0 / 60));
        }
    }
    std::string InternalPath(const std::string& relative) const
    {
        return filesystem::FromOsPath(m_folder.GetOsPath() + "/" + relative);
    }

    test::CProgramFolder m_folder;
    CTestWindow m_window;
    CSceneView m_scene;
    platform::CInputState m_keys;
};

}  // namespace test
