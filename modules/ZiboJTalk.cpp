// The speech synthesiser module over espeak-ng. Japanese text is read through the
// morphological analyser's pronunciation field (katakana) by espeak-ng's Japanese voice; text
// without Japanese characters is spoken by the English voice. The wave data is 16-bit mono at
// 44100 samples per second.
#include "ModuleText.h"
#include "WaveReader.h"

#include "charaai/SpeechInterfaces.h"

#include <espeak-ng/speak_lib.h>
#include <mecab.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOutputRate = 44100;
// Field of MeCab's default output that holds the pronunciation (after the surface and tab).
constexpr size_t kPronunciationField = 8;

// espeak-ng keeps one engine per process.
std::mutex g_engineMutex;

int CollectSamples(short* samples, int count, espeak_EVENT* events)
{
    if (samples == nullptr || events == nullptr) return 0;
    auto* wave = static_cast<std::vector<int16_t>*>(events->user_data);
    if (wave != nullptr) wave->insert(wave->end(), samples, samples + count);
    return 0;
}

bool HasNonAscii(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// Each word's pronunciation where the dictionary knows one, else the word itself.
std::string ReadAloud(mecab_t* mecab, const std::string& utf8)
{
    const char* output =
        mecab != nullptr ? mecab_sparse_tostr2(mecab, utf8.data(), utf8.size()) : nullptr;
    if (output == nullptr) return utf8;
    std::istringstream lines(output);
    std::string line;
    std::string reading;
    while (std::getline(lines, line)) {
        if (line == "EOS") break;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string field;
        std::istringstream fields(line.substr(tab + 1));
        size_t index = 0;
        std::string pronunciation;
        while (std::getline(fields, field, ',')) {
            if (index++ == kPronunciationField) pronunciation = field;
        }
        reading +=
            pronunciation.empty() || pronunciation == "*" ? line.substr(0, tab) : pronunciation;
    }
    return reading;
}

class CZiboJTalk final : public charaai::IZiboJTalk {
public:
    ~CZiboJTalk()
    {
        if (m_mecab != nullptr) mecab_destroy(m_mecab);
        std::lock_guard lock(g_engineMutex);
        if (m_engineRate > 0) espeak_Terminate();
    }
    void Unused() override {}
    void Release() override { delete this; }

    bool Initialize() override
    {
        std::lock_guard lock(g_engineMutex);
        if (m_engineRate <= 0) {
            m_engineRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
            if (m_engineRate <= 0) return false;
            espeak_SetSynthCallback(CollectSamples);
        }
        if (m_mecab == nullptr) m_mecab = mecab_new2("");
        return true;
    }

    bool Synthesize(const char* text) override
    {
        m_wave.clear();
        if (text == nullptr || m_engineRate <= 0) return false;
        const std::string utf8 = zibomodule::Cp932ToUtf8(text);
        const bool isJapanese = HasNonAscii(utf8);
        const std::string spoken = isJapanese ? ReadAloud(m_mecab, utf8) : utf8;
        if (spoken.empty()) return false;
        std::vector<int16_t> samples;
        {
            std::lock_guard lock(g_engineMutex);
            if (espeak_SetVoiceByName(isJapanese ? "ja" : "en-us") != EE_OK) return false;
            if (espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8, nullptr, &samples) != EE_OK) {
                return false;
            }
            espeak_Synchronize();
        }
        m_wave = zibomodule::Resample(samples, static_cast<uint32_t>(m_engineRate), kOutputRate);
        return !m_wave.empty();
    }

    const int16_t* GetWaveData() override { return m_wave.empty() ? nullptr : m_wave.data(); }
    uint32_t GetWaveSize() override { return static_cast<uint32_t>(m_wave.size() * 2); }
    void ReleaseWaveData() override { std::vector<int16_t>().swap(m_wave); }

private:
    int m_engineRate = 0;
    mecab_t* m_mecab = nullptr;
    std::vector<int16_t> m_wave;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CreateInterface()
{
    return static_cast<charaai::IZiboJTalk*>(new (std::nothrow) CZiboJTalk);
}
