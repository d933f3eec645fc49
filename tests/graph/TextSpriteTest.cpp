#include "graph/TextSprite.h"

#include "GLFixture.h"
#include "foundation/TextConvert.h"
#include "graph/Graph.h"
#include "graph/RenderTarget.h"
#include "graph/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test::PixelAt;

constexpr int32_t kJapanese = 0;
constexpr int32_t kEnglish = 1;
constexpr int32_t kFrench = 2;
// The whole 1024 × 1024 virtual screen, one target pixel per screen pixel.
constexpr int kTargetSize = 1024;
constexpr float kClear[4] = {0, 0.25f, 0.5f, 1};

std::string Cp932(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

int CountDifferentPixels(const CSurface& a, const CSurface& b)
{
    int differing = 0;
    for (int y = 0; y < kTargetSize; ++y) {
        for (int x = 0; x < kTargetSize; ++x) differing += PixelAt(a, x, y) != PixelAt(b, x, y);
    }
    return differing;
}

struct SBox {
    int dark = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

class TextSpriteTest : public test::CGLFixture {
protected:
    void SetUp() override
    {
        test::CGLFixture::SetUp();
        ASSERT_TRUE(m_target.Create(kTargetSize, kTargetSize, 3, 1, false));
    }

    // Draws the sprite over the cleared target, mapping the virtual screen onto the whole of it.
    CSurfacePtr Screenshot(CTextSprite& sprite, bool expectDrawn = true)
    {
        CSurfacePtr image(new CSurface);
        image->Create(kTargetSize, kTargetSize, 32);
        float projection[16];
        CSpriteShader::GetScreenProjection(sprite.GetSpriteShader().GetScale(), projection);
        m_target.Begin();
        m_target.Clear(kClear[0], kClear[1], kClear[2], kClear[3]);
        EXPECT_EQ(sprite.Draw(projection, 0), expectDrawn) << sprite.GetErrorText();
        EXPECT_EQ(Graph().GetBlendMode(), 0) << "blending is left on";
        m_target.End();
        m_target.ReadBack(*image);
        return image;
    }

    // What the sprite should leave at screen pixel (x, y): its panel pixel times the colour,
    // mixed over the cleared target by its alpha, or the clear colour outside the panel.
    static std::vector<int> Expected(CTextSprite& sprite, int x, int y)
    {
        const CSurface& panel = *sprite.GetTextSurface().GetSurface();
        const int px = x - sprite.GetX(), py = y - sprite.GetY();
        std::vector<int> pixel(4);
        if (px < 0 || py < 0 || px >= panel.GetWidth() || py >= panel.GetHeight()) {
            for (int i = 0; i < 4; ++i) pixel[i] = static_cast<int>(std::lround(kClear[i] * 255));
            return pixel;
        }
        const uint8_t* texel = panel.GetPixelAddress(px, py);
        const float* colour = sprite.GetColour();
        const float alpha = texel[3] / 255.0f * colour[3];
        for (int i = 0; i < 3; ++i) {
            const float source = texel[i] / 255.0f * colour[i];
            pixel[i] =
                static_cast<int>(std::lround((source * alpha + kClear[i] * (1 - alpha)) * 255));
        }
        pixel[3] = static_cast<int>(std::lround(alpha * 255));
        return pixel;
    }

    // Every screen pixel against Expected; returns where the dark (text) pixels are.
    static SBox CheckScreenshot(CTextSprite& sprite, const CSurface& image, const std::string& what)
    {
        SBox box;
        int wrong = 0;
        for (int y = 0; y < kTargetSize; ++y) {
            for (int x = 0; x < kTargetSize; ++x) {
                const std::vector<int> actual = PixelAt(image, x, y);
                const std::vector<int> expected = Expected(sprite, x, y);
                for (int i = 0; i < 4; ++i) {
                    if (std::abs(actual[i] - expected[i]) > 2) {
                        if (++wrong <= 3) {
                            ADD_FAILURE() << what << ": pixel " << x << "," << y << " channel " << i
                                          << " is " << actual[i] << ", expected " << expected[i];
                        }
                        break;
                    }
                }
                if (actual[0] + actual[1] + actual[2] < 30) {
                    ++box.dark;
                    box.minX = std::min(box.minX, x);
                    box.minY = std::min(box.minY, y);
                    box.maxX = std::max(box.maxX, x);
                    box.maxY = std::max(box.maxY, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        return box;
    }

    graph::CRenderTarget m_target{&Graph()};
};

// The notification of each interface language: the panel lands at its position, the text is
// black glyph pixels inside the box the font measures, and the image matches the text panel.
TEST_F(TextSpriteTest, NotificationInEachLanguageIsReadableAtItsPlace)
{
    struct SCase {
        int32_t language;
        const char* utf8;
    };
    const SCase cases[] = {{kJapanese, "通知スプライトの作成に失敗しました"},
                           {kEnglish, "Failed to create the notification sprite"},
                           {kFrench, "Echec de la creation du sprite de notification"},
                           // Untranslated Japanese under the Latin face of English and French.
                           {kEnglish, "モデル「初音ミク.pmx」を読み込みました"},
                           {kFrench, "モデル「初音ミク.pmx」を読み込みました"}};
    for (const SCase& c : cases) {
        CTextSprite sprite(&Graph());
        ASSERT_TRUE(sprite.Create(768, 56, 26, 1.5f, c.language)) << sprite.GetErrorText();
        sprite.SetPosition(128, 128);
        const std::string text = Cp932(c.utf8);
        ASSERT_TRUE(sprite.SetText(8, 12, 28, text)) << c.utf8 << ": " << sprite.GetErrorText();
        int width = 0, height = 0;
        ASSERT_TRUE(sprite.GetTextSurface().MeasureText(28, text, &width, &height));

        CSurfacePtr image = Screenshot(sprite);
        const SBox box = CheckScreenshot(sprite, *image, c.utf8);
        EXPECT_GT(box.dark, 20 * static_cast<int>(std::string_view(c.utf8).size() / 3)) << c.utf8;
        EXPECT_GE(box.minX, 128 + 8) << c.utf8;
        EXPECT_LT(box.maxX, 128 + 8 + width) << c.utf8;
        EXPECT_GE(box.minY, 128 + 12) << c.utf8;
        EXPECT_LT(box.maxY, 128 + 12 + height) << c.utf8;
        EXPECT_GT(box.maxX - box.minX, width * 3 / 4) << c.utf8 << ": the text is cut short";
    }
}

// The owner moves the panel and fades it through the colour's alpha; the screen placement does
// not depend on the sprite's scale.
TEST_F(TextSpriteTest, PositionScaleAndFade)
{
    struct SCase {
        int x, y;
        float scale;
        float alpha;
        float added;
    };
    const SCase cases[] = {{32, 900, 1.5f, 1, 0},
                           {190, 700, 3.5f, 1, 0},
                           {0, 0, 1, 0.5f, 0},
                           {600, 40, 1.5f, 0.25f, 0},
                           {300, 300, 1.5f, 1, 0.5f}};
    for (const SCase& c : cases) {
        CTextSprite sprite(&Graph());
        ASSERT_TRUE(sprite.Create(176, 32, 32, c.scale, kEnglish)) << sprite.GetErrorText();
        ASSERT_TRUE(sprite.SetText(0, 0, 32, "59.94 fps"));
        sprite.SetPosition(c.x, c.y);
        sprite.SetColour(1, 1, 1, c.alpha);
        sprite.SetAddedColour(c.added, 0, 0, 0);
        CSurfacePtr image = Screenshot(sprite);
        if (c.added == 0) {
            const SBox box = CheckScreenshot(sprite, *image, "fps");
            EXPECT_GT(box.dark, c.alpha == 1 ? 100 : -1);
        } else {
            // Added red lifts the text from black to half red.
            int reddish = 0;
            for (int y = c.y; y < c.y + 32; ++y) {
                for (int x = c.x; x < c.x + 176; ++x) {
                    const std::vector<int> pixel = PixelAt(*image, x, y);
                    reddish += std::abs(pixel[0] - 128) <= 2 && pixel[1] == 0 && pixel[2] == 0;
                }
            }
            EXPECT_GT(reddish, 100);
        }
    }
}

// "\r\n" and "\n" line ends draw the same screen; an empty text leaves the bare half-transparent
// panel; an invisible sprite reports success and draws nothing.
TEST_F(TextSpriteTest, LineEndsEmptyTextAndInvisibleSprite)
{
    CTextSprite sprite(&Graph());
    ASSERT_TRUE(sprite.Create(600, 120, 26, 1.5f, kJapanese));
    sprite.SetPosition(100, 200);
    ASSERT_TRUE(sprite.SetText(8, 8, 30, Cp932("Ｆ１：ヘルプ\nＥｎｔｅｒ：メニュー\n")));
    CSurfacePtr lf = Screenshot(sprite);
    EXPECT_GT(CheckScreenshot(sprite, *lf, "LF").dark, 300);
    ASSERT_TRUE(sprite.SetText(8, 8, 30, Cp932("Ｆ１：ヘルプ\r\nＥｎｔｅｒ：メニュー\r\n")));
    CSurfacePtr crlf = Screenshot(sprite);
    EXPECT_EQ(CountDifferentPixels(*lf, *crlf), 0);

    ASSERT_TRUE(sprite.SetText(8, 8, 30, ""));
    CSurfacePtr empty = Screenshot(sprite);
    EXPECT_EQ(CheckScreenshot(sprite, *empty, "empty").dark, 0);
    const std::vector<int> panel = PixelAt(*empty, 400, 250);
    EXPECT_NEAR(panel[0], 128, 2);  // white at alpha 128 over (0, 64, 128)
    EXPECT_NEAR(panel[1], 160, 2);
    EXPECT_NEAR(panel[2], 192, 2);
    EXPECT_NEAR(panel[3], 128, 2);

    sprite.SetVisible(false);
    CSurfacePtr hidden = Screenshot(sprite);
    EXPECT_EQ(PixelAt(*hidden, 400, 250), PixelAt(*hidden, 0, 0));
    EXPECT_EQ(PixelAt(*hidden, 0, 0), (std::vector<int>{0, 64, 128, 255}));
}

TEST_F(TextSpriteTest, FailuresSayWhyAndKeepWhatIsShown)
{
    CTextSprite sprite(&Graph());
    EXPECT_FALSE(sprite.SetText(0, 0, 16, "A"));
    EXPECT_NE(sprite.GetErrorText().find("not been created"), std::string::npos);
    float projection[16];
    CSpriteShader::GetScreenProjection(1, projection);
    EXPECT_FALSE(sprite.Draw(projection, 0));

    ASSERT_TRUE(sprite.Create(400, 40, 20, 1.5f, kEnglish));
    ASSERT_TRUE(sprite.SetText(4, 4, 20, "Loaded"));
    CSurfacePtr before = Screenshot(sprite);

    EXPECT_FALSE(sprite.Create(0, 40, 20, 1.5f, kEnglish));
    EXPECT_FALSE(sprite.GetErrorText().empty());
    EXPECT_FALSE(sprite.Create(400, 40, 20, 1.5f, 7));
    EXPECT_NE(sprite.GetErrorText().find("language"), std::string::npos);
    // A character no installed face has (code page 932's user-defined area).
    EXPECT_FALSE(sprite.SetText(4, 4, 20, "Loaded \xF0\x40"));
    EXPECT_NE(sprite.GetErrorText().find("U+E000"), std::string::npos) << sprite.GetErrorText();

    CSurfacePtr after = Screenshot(sprite);
    EXPECT_EQ(CountDifferentPixels(*before, *after), 0);
}

// After the device is torn down and rebuilt, the quad, the shaders and the text texture (from its
// kept image) come back and draw the same screen.
TEST_F(TextSpriteTest, DeviceRebuildRestoresTheShownText)
{
    CTextSprite sprite(&Graph());
    ASSERT_TRUE(sprite.Create(500, 64, 26, 1.5f, kJapanese));
    sprite.SetPosition(256, 512);
    ASSERT_TRUE(sprite.SetText(8, 8, 28, Cp932("モーションを読み込みました")));
    CSurfacePtr before = Screenshot(sprite);
    ASSERT_TRUE(Graph().OnLost());
    ASSERT_TRUE(Graph().OnRecreate(kWidth, kHeight, 1)) << Graph().GetError();
    CSurfacePtr after = Screenshot(sprite);
    EXPECT_GT(CheckScreenshot(sprite, *after, "rebuilt").dark, 100);
    EXPECT_EQ(CountDifferentPixels(*before, *after), 0);
}

}  // namespace
