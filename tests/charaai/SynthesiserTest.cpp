// The synthesiser module's Open JTalk path: with a voice configured it runs the Open JTalk
// program, and falls back to espeak-ng with a trace when there is no voice or the program fails.
// Nothing it is given (text, voice or folder name) reaches a shell.
#include "charaai/SpeechInterfaces.h"
#include "charaai/SpeechModule.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace charaai {
namespace {

namespace fs = std::filesystem;

class SynthesiserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A program folder of the test's own, with the built module and its own setting file.
        fs::create_directories(m_folder.GetOsPath() + "/SystemData");
        fs::create_symlink(fs::path(ORRIMO_PROGRAM_FOLDER) / "SystemData" / "ZiboJTalk.so",
                           m_folder.GetOsPath() + "/SystemData/ZiboJTalk.so");
    }
    // Synthesises `text` with the setting file `setting` (none when empty); the samples and what
    // the module traced.
    std::vector<int16_t> Speak(const std::string& setting, const std::string& text,
                               std::string& trace)
    {
        const std::string settingPath = m_folder.GetOsPath() + "/SystemData/ZiboJTalk.conf";
        fs::remove(settingPath);
        if (!setting.empty()) m_folder.WriteFile("SystemData/ZiboJTalk.conf", setting);
        test::CCurrentFolderScope scope(m_folder.GetOsPath());
        // One module for the whole program, never closed: espeak-ng does not give back everything
        // it allocated when it is closed.
        static auto& synthesiser = *new CSpeechModule<IZiboJTalk>;
        std::vector<int16_t> samples;
        if (synthesiser.Get() == nullptr && !synthesiser.Load("SystemData\\ZiboJTalk.dll")) {
            ADD_FAILURE() << synthesiser.GetErrorText();
            return samples;
        }
        testing::internal::CaptureStderr();
        const bool isSpoken =
            synthesiser.Get()->Initialize() && synthesiser.Get()->Synthesize(text.c_str());
        trace = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(isSpoken) << trace;
        if (isSpoken && synthesiser.Get()->GetWaveData() != nullptr) {
            const int16_t* data = synthesiser.Get()->GetWaveData();
            samples.assign(data, data + synthesiser.Get()->GetWaveSize() / 2);
        }
        return samples;
    }
    bool Exists(const std::string& name) const { return fs::exists(m_folder.GetOsPath() + "/" + name); }

    test::CTempFolder m_folder;
};

TEST_F(SynthesiserTest, WithoutAVoiceEspeakSpeaksAndOpenJTalkIsNotTried)
{
    std::string trace;
    const std::vector<int16_t> samples = Speak("", "hello there", trace);
    // At 44.1 kHz two words last well over a quarter of a second.
    EXPECT_GT(samples.size(), 44100u / 4);
    EXPECT_EQ(trace.find("open_jtalk"), std::string::npos) << trace;
}

// The Open JTalk program runs with the configured voice and dictionary; a voice it cannot load
// makes it fail, and espeak-ng speaks the text as it does without a voice. Shell
// metacharacters in the voice name, the folder name and the text stay characters.
TEST_F(SynthesiserTest, AFailingProgramFallsBackToEspeakAndNothingReachesAShell)
{
    m_folder.WriteFile("bad.htsvoice", "not a voice");
    const std::string marker = m_folder.GetOsPath() + "/marker";
    struct SCase {
        const char* name;
        std::string setting;
        std::string text;
        const char* traced;
    };
    const SCase cases[] = {
        {"a voice the program cannot load", "-voice " + m_folder.GetOsPath() + "/bad.htsvoice\n",
         "hello there", "open_jtalk failed with status 1"},
        {"metacharacters in the voice name",
         "-voice " + m_folder.GetOsPath() + "/x'; touch " + marker + "1; echo '.htsvoice\n",
         "hello there", "open_jtalk failed with status 1"},
        {"metacharacters in the folder name",
         "-voice " + m_folder.GetOsPath() + "/bad.htsvoice\n-dic $(touch " + marker + "2)\n",
         "hello there", "open_jtalk failed with status 1"},
        {"metacharacters in the text", "-voice " + m_folder.GetOsPath() + "/bad.htsvoice\n",
         "hello there $(touch " + marker + "3) `touch " + marker + "4`; touch " + marker + "5",
         "open_jtalk failed with status 1"},
        {"a setting line the module does not know", "-speed 2\n", "hello there", "unknown line"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string espeakTrace;
        const std::vector<int16_t> espeak = Speak("", c.text, espeakTrace);
        std::string trace;
        const std::vector<int16_t> samples = Speak(c.setting, c.text, trace);
        EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
        if (std::string(c.traced) != "unknown line") {
            EXPECT_NE(trace.find("speaking with espeak-ng instead"), std::string::npos) << trace;
        }
        ASSERT_FALSE(samples.empty());
        // The engine carries some state from one text to the next, so the two waves of the
        // same text agree in length rather than sample for sample.
        EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(espeak.size()),
                    espeak.size() / 20.0);
    }
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(Exists("marker" + std::to_string(i))) << i;
}

}  // namespace
}  // namespace charaai
