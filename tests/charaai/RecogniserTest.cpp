// The recogniser module listening on the microphone: SDL's "disk" audio driver plays the part of
// the microphone by reading raw PCM from a file, so a sentence spoken by espeak-ng is captured
// the same way a real one would be.
#include "charaai/SpeechInterfaces.h"
#include "charaai/SpeechModule.h"

#include "TempFolder.h"
#include "WaveReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace charaai {
namespace {

class CMessageLog final : public ISpeechWindow {
public:
    bool PostSpeechMessage(uint32_t message, uint64_t wParam, const char* text) override
    {
        std::lock_guard lock(m_mutex);
        if (message == kSpeechMessage) m_events.push_back({wParam, text != nullptr ? text : ""});
        m_changed.notify_all();
        return true;
    }
    // The first final result with a text, or "" after `timeout`.
    std::string WaitForSentence(std::chrono::seconds timeout)
    {
        std::unique_lock lock(m_mutex);
        std::string sentence;
        m_changed.wait_for(lock, timeout, [&] {
            for (const SEvent& event : m_events) {
                if (event.wParam == kSpeechResultFinal) sentence = event.text;
            }
            return !sentence.empty();
        });
        return sentence;
    }
    std::string Describe()
    {
        std::lock_guard lock(m_mutex);
        std::string text;
        for (const SEvent& event : m_events) text += std::to_string(event.wParam & 0xFFFF) + ":" + event.text + " ";
        return text;
    }
    bool Saw(uint32_t kind)
    {
        std::lock_guard lock(m_mutex);
        for (const SEvent& event : m_events) {
            if ((event.wParam & 0xFFFF) == kind) return true;
        }
        return false;
    }

private:
    struct SEvent {
        uint64_t wParam;
        std::string text;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SEvent> m_events;
};

// espeak-ng's WAVE as raw 16-bit mono PCM at the decoder's 16 kHz, the form the capture device
// is opened in, after half a second of silence.
std::string SpokenPcm(const test::CTempFolder& folder, const std::string& words)
{
    const std::string wave = folder.GetOsPath() + "/spoken.wav";
    if (std::system(("espeak-ng -v en-us -s 140 -w '" + wave + "' '" + words + "'").c_str()) != 0) {
        return {};
    }
    std::ifstream file(wave, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<int16_t> mono;
    uint32_t rate = 0;
    if (!zibomodule::ReadWaveMono(bytes.data(), bytes.size(), mono, rate)) return {};
    const std::vector<int16_t> samples = zibomodule::Resample(mono, rate, 16000);
    return std::string(16000, '\0') +
           std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

TEST(RecogniserTest, WithNoWaveFileNamedItHearsASentenceOnTheMicrophone)
{
    test::CTempFolder folder;
    const std::string pcm = SpokenPcm(folder, "what time is it");
    ASSERT_GT(pcm.size(), 16000u * 2);
    folder.WriteFile("microphone.raw", pcm);
    folder.WriteFile("fast.jconf", "# the microphone\n");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (folder.GetOsPath() + "/microphone.raw").c_str(), 1);

    // The recogniser listens until the program ends, as in the scene; PocketSphinx does not give
    // back all of its set-up when its library is closed, so the module stays loaded.
    static auto& log = *new CMessageLog;
    static auto& recogniser = *new CSpeechModule<IZiboJulius>;
    {
        test::CCurrentFolderScope scope(ORRIMO_PROGRAM_FOLDER);
        ASSERT_TRUE(recogniser.Load("SystemData\\ZiboJulius.dll")) << recogniser.GetErrorText();
    }
    ASSERT_TRUE(recogniser.Get()->Initialize((folder.GetOsPath() + "/fast.jconf").c_str()));
    ASSERT_TRUE(recogniser.Get()->Start(&log));
    // PocketSphinx's ear for espeak-ng's voice is not perfect ("what i eat it"); the sentence
    // is heard as one utterance from its first word to its last.
    const std::string sentence = log.WaitForSentence(std::chrono::seconds(30));
    EXPECT_EQ(sentence.rfind("what ", 0), 0u) << log.Describe();
    EXPECT_GE(sentence.size(), 8u) << log.Describe();
    EXPECT_EQ(sentence.substr(sentence.size() >= 3 ? sentence.size() - 3 : 0), " it")
        << log.Describe();
    EXPECT_TRUE(log.Saw(kSpeechAudioInputReady)) << log.Describe();
    EXPECT_TRUE(log.Saw(kSpeechAudioInputBegin));
    EXPECT_FALSE(log.Saw(kSpeechEngineInactive));
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace charaai
