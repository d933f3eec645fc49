// A character's mouth opens with the loudness of the recorded voice it plays.
#include "SceneViewMenuFixture.h"

#include "character/Character.h"
#include "model/PolyMorphWeights.h"
#include "model/PolyObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {
namespace {

// A 16-bit WAVE at 8000 samples per second: `loudFrames` frames of ±level, then silence.
std::string MakeWave(int channels, int loudFrames, int quietFrames, int16_t level)
{
    std::string data;
    for (int frame = 0; frame < loudFrames + quietFrames; ++frame) {
        const int16_t sample = frame < loudFrames ? (frame % 2 == 0 ? level : -level) : 0;
        for (int c = 0; c < channels; ++c) {
            data += static_cast<char>(sample & 0xFF);
            data += static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    const auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    const uint32_t rate = 8000;
    const std::string format =
        u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) + u16(channels * 2) + u16(16);
    const std::string body = "WAVEfmt " + u32(16) + format + "data" + u32(data.size()) + data;
    return "RIFF" + u32(body.size()) + body;
}

class SceneVoiceMouthTest : public SceneViewMenuTest {
protected:
    void SetUp() override
    {
        SceneViewMenuTest::SetUp();
        LinkUserFiles();
        Start();
        ASSERT_TRUE(m_scene.LoadCharacterModel(0, kGenePath, false));
        // Nobody has touched the switch: lip sync is on.
        ASSERT_TRUE(Current().IsLipSync());
    }
    float Weight(const char* utf8)
    {
        float weight = 0.0f;
        for (const SMorphWeightEntry& entry :
             Current().GetModel().GetMorphWeights().GetWeightList()) {
            if (entry.name == Sjis(utf8)) weight = entry.weight;
        }
        return weight;
    }
    // Plays `milliseconds` of the mix at 48 kHz, then runs one frame.
    void PlayAndFrame(int milliseconds)
    {
        std::vector<float> stereo(static_cast<size_t>(48 * milliseconds) * 2);
        ASSERT_TRUE(m_scene.RenderSound(stereo.data(), 48 * milliseconds));
        ASSERT_TRUE(FrameAfter(1.0 / 60));
    }
};

TEST_F(SceneVoiceMouthTest, TheMouthOpensWithTheVoiceAndClosesInItsSilence)
{
    // Half a second at 20000 (beyond 16384: fully open), then half a second of silence.
    m_folder.WriteFile("UserFile/Voice/loud.wav", MakeWave(1, 4000, 4000, 20000));
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\loud.wav"));
    ASSERT_NE(Current().GetVoice(), nullptr);
    PlayAndFrame(100);
    EXPECT_FLOAT_EQ(Weight("あ"), 1.0f);
    for (const char* handedBack : {"い", "う", "え", "お"}) EXPECT_EQ(Weight(handedBack), -1.0f);
    PlayAndFrame(600);
    EXPECT_FLOAT_EQ(Weight("あ"), 0.0f);
}

TEST_F(SceneVoiceMouthTest, ALoudnessBelowTheFullOneOpensTheMouthInProportion)
{
    m_folder.WriteFile("UserFile/Voice/soft.wav", MakeWave(1, 8000, 0, 8192));
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\soft.wav"));
    PlayAndFrame(200);
    EXPECT_NEAR(Weight("あ"), 0.5f, 1e-3);
}

TEST_F(SceneVoiceMouthTest, WithLipSyncOffOrAStereoVoiceTheMouthStays)
{
    m_folder.WriteFile("UserFile/Voice/loud.wav", MakeWave(1, 8000, 0, 20000));
    Current().SetLipSync(false);
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\loud.wav"));
    PlayAndFrame(100);
    EXPECT_EQ(Weight("あ"), 0.0f);

    Current().SetLipSync(true);
    m_folder.WriteFile("UserFile/Voice/stereo.wav", MakeWave(2, 8000, 0, 20000));
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\stereo.wav"));
    ASSERT_NE(Current().GetVoice(), nullptr);
    PlayAndFrame(100);
    EXPECT_EQ(Weight("あ"), 0.0f);
}

// Switching lip sync off on the menu closes the mouth at once and keeps it closed while the voice goes on.
TEST_F(SceneVoiceMouthTest, LipSyncIsOnForANewCharacterAndTheMenuSwitchClosesTheMouth)
{
    m_folder.WriteFile("UserFile/Voice/loud.wav", MakeWave(1, 8000, 0, 20000));
    ASSERT_TRUE(m_scene.LoadVoice("UserFile\\Voice\\loud.wav"));
    PlayAndFrame(100);
    ASSERT_FLOAT_EQ(Weight("あ"), 1.0f);

    OpenMenu();
    Choose("音声読み込み");
    Choose("リップシンク設定");
    Choose("無効");
    EXPECT_FALSE(Current().IsLipSync());
    for (const char* vowel : {"あ", "い", "う", "え", "お", "あ2", "い2", "う2", "え2", "お2"}) {
        EXPECT_EQ(Weight(vowel), 0.0f) << vowel;
    }
    PlayAndFrame(100);
    EXPECT_EQ(Weight("あ"), 0.0f);
}

}  // namespace
}  // namespace test
