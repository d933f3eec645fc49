// The desktop's windows as display screens see them, on a private X server whose windows the
// test draws itself.
#include "platform/DesktopWindows.h"

#include "XvfbServer.h"

#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Size of the private X screen; the off-screen test places a window across its lower left corner.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

uint32_t Gradient(int x, int y)
{
    // Red is x × 6, green y × 8, blue 0x40; for the 40 × 30 windows used, x 39 gives 234 and y 29
    // gives 232, so each channel fits a byte.
    return static_cast<uint32_t>((x * 6) << 16 | (y * 8) << 8 | 0x40);
}

class DesktopWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh server per test; a fatal failure here skips the test body.
        ASSERT_TRUE(m_server.Start(kScreenWidth, kScreenHeight)) << m_server.GetError();
    }

    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (const platform::SDesktopWindow& window : m_windows.List()) {
            // Titles come as code page 932 and are converted to UTF-8 so they compare with the
            // UTF-8 literals.
            titles.push_back(text::Cp932ToUtf8(window.title));
        }
        return titles;
    }
    // Captures into a target filled with 0x11 first.
    std::vector<uint8_t> Capture(uint64_t window, int width, int height, bool* isCaptured)
    {
        // The 0x11 fill marks pixels the capture leaves unwritten.
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0x11);
        *isCaptured = m_windows.Capture(window, width, height, pixels.data(), width * 4);
        return pixels;
    }

    test::CXvfbServer m_server;
    platform::CDesktopWindows m_windows;
};

TEST_F(DesktopWindowsTest, ListsVisibleTitledWindowsThatAreNotMinimised)
{
    m_server.CreateWindow(0, 0, 20, 20, "テスト画面", Gradient);
    m_server.CreateWindow(30, 0, 20, 20, "", Gradient);
    const uint64_t unmapped = m_server.CreateWindow(60, 0, 20, 20, "Unmapped", Gradient);
    m_server.UnmapWindow(unmapped);
    const uint64_t hidden = m_server.CreateWindow(90, 0, 20, 20, "Hidden", Gradient);
    m_server.MarkHidden(hidden);
    m_server.CreateWindow(120, 0, 20, 20, "Second", Gradient);

    EXPECT_TRUE(m_windows.IsAvailable());
    // The empty-titled, unmapped and hidden windows are left out, and the rest keep creation
    // order.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"テスト画面", "Second"}));
}

TEST_F(DesktopWindowsTest, CapturesTheClientAreaPixelForPixel)
{
    const uint64_t window = m_server.CreateWindow(10, 20, 40, 30, "Picture", Gradient);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_windows.GetClientSize(window, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    bool isCaptured = false;
    const std::vector<uint8_t> pixels = Capture(window, 40, 30, &isCaptured);
    ASSERT_TRUE(isCaptured);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint8_t* p = &pixels[static_cast<size_t>((y * 40 + x) * 4)];
            const uint32_t expected = Gradient(x, y);
            // Captured pixels are laid out red, green, blue, alpha, with alpha 255.
            ASSERT_EQ(p[0], expected >> 16 & 0xFF) << x << "," << y;
            ASSERT_EQ(p[1], expected >> 8 & 0xFF) << x << "," << y;
            ASSERT_EQ(p[2], expected & 0xFF) << x << "," << y;
            ASSERT_EQ(p[3], 255);
        }
    }
    // A size that is no longer the window's is refused.
    Capture(window, 41, 30, &isCaptured);
    EXPECT_FALSE(isCaptured);
}

TEST_F(DesktopWindowsTest, OnlyThePartOnTheScreenIsCopied)
{
    // The window spans x -10 to 29 and y 220 to 249, so columns 0 to 9 lie left of the screen and
    // rows 20 to 29 below it.
    const uint64_t window = m_server.CreateWindow(-10, kScreenHeight - 20, 40, 30, "Off", Gradient);
    bool isCaptured = false;
    const std::vector<uint8_t> pixels = Capture(window, 40, 30, &isCaptured);
    ASSERT_TRUE(isCaptured);
    auto red = [&](int x, int y) { return pixels[static_cast<size_t>((y * 40 + x) * 4)]; };
    EXPECT_EQ(red(9, 5), 0x11);  // left of the screen
    EXPECT_EQ(red(10, 5), 60);   // on it: x 10 × 6
    // Column 39 and row 19, at screen y 239, the last visible row: red is 39 × 6 = 234.
    EXPECT_EQ(red(39, 19), 234);
    EXPECT_EQ(red(20, 20), 0x11);  // below the screen
}

TEST_F(DesktopWindowsTest, TheCursorIsGivenInClientCoordinates)
{
    const uint64_t window = m_server.CreateWindow(50, 60, 40, 30, "Cursor", Gradient);
    // Screen point (70, 65) minus the window origin (50, 60) gives client (20, 5).
    m_server.MovePointer(70, 65);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(m_windows.GetCursorPosition(window, x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 5);
}

TEST_F(DesktopWindowsTest, AWindowThatIsGoneFailsEveryQuery)
{
    const uint64_t window = m_server.CreateWindow(0, 0, 20, 20, "Gone", Gradient);
    m_server.DestroyWindow(window);
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool isCaptured = true;
    EXPECT_FALSE(m_windows.GetClientSize(window, width, height));
    Capture(window, 20, 20, &isCaptured);
    EXPECT_FALSE(isCaptured);
    EXPECT_FALSE(m_windows.GetCursorPosition(window, x, y));
    // Window id 0 fails as well.
    EXPECT_FALSE(m_windows.GetClientSize(0, width, height));
    EXPECT_TRUE(Titles().empty());
}

TEST(DesktopWindowsWithoutXTest, ListsNothing)
{
    // With DISPLAY unset, no X server can be reached, so the queries below fail.
    unsetenv("DISPLAY");
    platform::CDesktopWindows windows;
    int width = 0;
    int height = 0;
    EXPECT_FALSE(windows.IsAvailable());
    EXPECT_TRUE(windows.List().empty());
    EXPECT_FALSE(windows.GetClientSize(1, width, height));
}

}  // namespace
