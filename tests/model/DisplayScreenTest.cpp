// A display screen's picture: a desktop window of a private X server captured into a surface of
// the material's ratio, centred, with the mouse cursor over it.
#include "model/DisplayScreen.h"

#include "GLFixture.h"
#include "XvfbServer.h"

#include "graph/ImageLoader.h"
#include "model/PolyMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Colours as 0xRRGGBB, as returned by a window's pixel function.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// Pixel function for the test windows: columns 0 to 19 are red and the rest are blue; the row is
// ignored.
uint32_t HalfRedHalfBlue(int x, int)
{
    return x < 20 ? kRed : kBlue;
}

// FitSurface takes c = client height × aspectWidth / aspectHeight, truncated. If c is below the
// client width, the surface is as wide as the window, with height width × aspectHeight /
// aspectWidth (100 × 9 / 16 = 56.25 gives 56). Otherwise the surface is c wide and as high as the
// window. Either way it is at least as large as the client area in both directions.
TEST(DisplayScreenSizeTest, TheSurfaceHasTheRatioAndHoldsTheWholeClientArea)
{
    struct SCase {
        int clientWidth, clientHeight, aspectWidth, aspectHeight, width, height;
    };
    const SCase cases[] = {
        {100, 50, 16, 9, 100, 56},  // c = 88 < 100: as wide as the window
        {40, 50, 4, 3, 66, 50},     // c = 66: as high as the window
        {80, 60, 4, 3, 80, 60},     // c = 80 = W: exactly the window
        {1920, 1080, 16, 9, 1920, 1080}, {40, 30, 2, 1, 60, 30},
    };
    for (const SCase& c : cases) {
        int width = 0;
        int height = 0;
        CDisplayScreen::FitSurface(c.clientWidth, c.clientHeight, c.aspectWidth, c.aspectHeight,
                                   width, height);
        EXPECT_EQ(width, c.width) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(height, c.height) << c.clientWidth << "x" << c.clientHeight;
    }
}

// Each test gets a GL context and its own 320 × 240 private X server. At reads one RGBA pixel of
// the screen's surface.
class DisplayScreenTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        // A server that fails to start stops the test here, with the server's error attached.
        ASSERT_TRUE(m_server.Start(320, 240)) << m_server.GetError();
    }
    std::vector<int> At(int x, int y) { return test::PixelAt(*m_screen.GetSurface(), x, y); }

    test::CXvfbServer m_server;
    platform::CDesktopWindows m_windows;
    CDisplayScreen m_screen;
};

const std::vector<int> kRedPixel = {255, 0, 0, 255};
const std::vector<int> kBluePixel = {0, 0, 255, 255};
// Transparent black: the part of the surface outside the window is left clear.
const std::vector<int> kBorder = {0, 0, 0, 0};

TEST_F(DisplayScreenTest, TheWindowIsCentredWithTheCursorOverItAndTheKeyColourLeftOut)
{
    // A 40 × 30 window at (100, 50), with the pointer at (5, 4) inside it.
    const uint64_t window = m_server.CreateWindow(100, 50, 40, 30, "Screen", HalfRedHalfBlue);
    m_server.MovePointer(100 + 5, 50 + 4);
    m_screen.SetSource(window, true);
    ASSERT_TRUE(m_screen.Update(Graph(), 2, 1, m_windows));
    // 40 × 30 at 2 : 1 is a 60 × 30 surface with the window 10 pixels in.
    ASSERT_NE(m_screen.GetTexture(), nullptr);
    EXPECT_EQ(m_screen.GetTexture()->GetWidth(), 60);
    EXPECT_EQ(m_screen.GetTexture()->GetHeight(), 30);
    // The offset is (60 − 40) / 2 = 10, so column 10 is window column 0 (red), column 49 is window
    // column 39 (blue), and columns 9 and 50 are border.
    EXPECT_EQ(At(9, 20), kBorder);
    EXPECT_EQ(At(10, 20), kRedPixel);
    EXPECT_EQ(At(49, 20), kBluePixel);
    EXPECT_EQ(At(50, 20), kBorder);

    // The cursor image's pixels over the window from the pointer on, but not its key colour.
    CSurfacePtr cursor(LoadImage(CDisplayScreen::kCursorPath));
    ASSERT_TRUE(cursor);
    int drawn = 0;
    int keyed = 0;
    // Clipped to the 40 × 30 client area from (5, 4).
    const int rows = std::min(cursor->GetHeight(), 30 - 4);
    const int columns = std::min(cursor->GetWidth(), 40 - 5);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const std::vector<int> source = test::PixelAt(*cursor, x, y);
            // Pure green is the cursor's key colour: such pixels let the window show through.
            const bool isKey = source[0] == 0 && source[1] == 255 && source[2] == 0;
            // Window column 5 + x lies in the red half below column 20.
            const std::vector<int> window = x + 5 < 20 ? kRedPixel : kBluePixel;
            const std::vector<int> expected =
                isKey ? window : std::vector<int>{source[0], source[1], source[2], 255};
            ASSERT_EQ(At(10 + 5 + x, 4 + y), expected) << x << "," << y;
            (isKey ? keyed : drawn) += 1;
        }
    }
    // Both counts must be large, so the check above is known to have covered drawn and keyed
    // pixels alike.
    EXPECT_GT(drawn, 50);
    EXPECT_GT(keyed, 50);

    m_screen.SetShowsCursor(false);
    ASSERT_TRUE(m_screen.Update(Graph(), 2, 1, m_windows));
    // Window pixel (6, 3) is under the cursor's reach, yet it must now show the window's red.
    EXPECT_EQ(At(10 + 5 + 1, 4 + 3), kRedPixel);
}

TEST_F(DisplayScreenTest, TheCursorIsClippedToTheClientArea)
{
    const uint64_t window = m_server.CreateWindow(100, 50, 40, 30, "Screen", HalfRedHalfBlue);
    // The pointer at window column 38 leaves the arrow only two columns before the right edge.
    m_server.MovePointer(100 + 38, 50 + 10);
    m_screen.SetSource(window, true);
    ASSERT_TRUE(m_screen.Update(Graph(), 2, 1, m_windows));
    // The arrow reaches past the window's right edge: the border beyond it stays untouched.
    for (int y = 0; y < 30; ++y) {
        for (int x = 50; x < 60; ++x) ASSERT_EQ(At(x, y), kBorder) << x << "," << y;
    }
    // Window pixel (38, 14) would be blue without the cursor; in the surface it sits at column 48.
    EXPECT_NE(At(10 + 38, 10 + 4), kBluePixel);  // inside the arrow
}

// First, 40 × 30 at 4 : 3 gives c = 40, exactly the window. Second, 64 × 16 gives c = 21, below
// 64, so the surface is 64 × 48. The window then starts (48 − 16) / 2 = 16 rows down, which makes
// row 16 blue.
TEST_F(DisplayScreenTest, AnotherWindowMakesANewSurfaceAndAGoneOneKeepsTheLastPicture)
{
    const uint64_t first = m_server.CreateWindow(0, 0, 40, 30, "First", HalfRedHalfBlue);
    const uint64_t second =
        m_server.CreateWindow(0, 100, 64, 16, "Second", [](int, int) { return kBlue; });
    m_screen.SetSource(first, false);
    ASSERT_TRUE(m_screen.Update(Graph(), 4, 3, m_windows));
    EXPECT_EQ(m_screen.GetTexture()->GetWidth(), 40);
    EXPECT_EQ(m_screen.GetTexture()->GetHeight(), 30);

    m_screen.SetSource(second, false);
    ASSERT_TRUE(m_screen.Update(Graph(), 4, 3, m_windows));
    EXPECT_EQ(m_screen.GetTexture()->GetWidth(), 64);
    EXPECT_EQ(m_screen.GetTexture()->GetHeight(), 48);
    EXPECT_EQ(At(0, 16), kBluePixel);

    m_server.DestroyWindow(second);
    // Update fails once the window is gone, but the texture keeps the last picture.
    EXPECT_FALSE(m_screen.Update(Graph(), 4, 3, m_windows));
    ASSERT_NE(m_screen.GetTexture(), nullptr);
    EXPECT_EQ(At(0, 16), kBluePixel);
}

// A material gives a picture only with isDisplayScreen set and a source chosen. The screenAspect
// fields supply the ratio, and setting source 0 drops the texture.
TEST_F(DisplayScreenTest, OnlyADisplayScreenMaterialWithASourceHasAPicture)
{
    const uint64_t window = m_server.CreateWindow(0, 0, 40, 30, "Screen", HalfRedHalfBlue);
    CPolyMaterial material;
    EXPECT_FALSE(material.UpdateDisplayScreen(Graph()));  // not a display screen
    material.SetScreenSource(window, true);
    EXPECT_FALSE(material.UpdateDisplayScreen(Graph()));
    EXPECT_EQ(material.GetScreenTexture(), nullptr);
    material.isDisplayScreen = 1;
    material.screenAspectWidth = 4;
    material.screenAspectHeight = 3;
    EXPECT_TRUE(material.UpdateDisplayScreen(Graph()));
    EXPECT_NE(material.GetScreenTexture(), nullptr);
    material.SetScreenSource(0, true);
    EXPECT_EQ(material.GetScreenTexture(), nullptr);
}

}  // namespace
