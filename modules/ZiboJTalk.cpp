// The speech synthesiser module. When "SystemData\ZiboJTalk.conf" names a voice ("-voice" and a
// ".htsvoice" file; "-dic" may name Open JTalk's dictionary folder) the Open JTalk program speaks
// the text; without a voice, or when the program fails, espeak-ng does: Japanese text is read
// through the morphological analyser's pronunciation field (katakana) by espeak-ng's Japanese
// voice, text without Japanese characters by the English voice. The wave data is 16-bit mono at
// 44100 samples per second.
#include "ModuleText.h"
#include "SettingLine.h"
#include "WaveReader.h"

#include "charaai/SpeechInterfaces.h"

#include <espeak-ng/speak_lib.h>
#include <mecab.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOutputRate = 44100;
// Field of MeCab's default output that holds the pronunciation (after the surface and tab).
constexpr size_t kPronunciationField = 8;

constexpr const char* kSettingPath = "SystemData\\ZiboJTalk.conf";
constexpr const char* kProgram = "open_jtalk";
constexpr const char* kDefaultDictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic";

extern "C" char** environ;

// Developer trace on standard error, as the program writes its own.
void Trace(const std::string& line)
{
    std::fprintf(stderr, "ZiboJTalk: %s\n", line.c_str());
}

struct SOpenJTalkSetting {
    std::string voice;
    std::string dictionary = kDefaultDictionary;
};

// One "-option value" per line, '#' starts a comment. A missing file means no voice; a line
// this reader does not know leaves the setting without a voice.
SOpenJTalkSetting ReadOpenJTalkSetting()
{
    SOpenJTalkSetting setting;
    std::ifstream file(zibomodule::ToSystemPath(kSettingPath));
    std::string line;
    while (file && std::getline(file, line)) {
        std::string option;
        std::string value;
        if (!zibomodule::SplitSettingLine(line, option, value)) continue;
        if (option == "-voice" && !value.empty()) {
            setting.voice = zibomodule::ToSystemPath(value);
        } else if (option == "-dic" && !value.empty()) {
            setting.dictionary = zibomodule::ToSystemPath(value);
        } else {
            Trace("unknown line in " + std::string(kSettingPath) + ": " + line);
            return {};
        }
    }
    return setting;
}

// Runs the Open JTalk program on the UTF-8 text. The program gets its arguments as a list, so
// no text, voice or folder name is ever read by a shell; the text goes in through a file of
// its own. False with a trace when the program cannot start, fails or leaves no usable WAVE.
bool SpeakWithOpenJTalk(const SOpenJTalkSetting& setting, const std::string& utf8,
                        std::vector<int16_t>& samples, uint32_t& rate)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zibojtalk-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        Trace(std::string("no temporary folder: ") + std::strerror(errno));
        return false;
    }
    const std::string textPath = folder + "/text.txt";
    const std::string wavePath = folder + "/voice.wav";
    std::ofstream(textPath, std::ios::binary) << utf8 << '\n';
    std::vector<std::string> arguments = {kProgram, "-x", setting.dictionary, "-m", setting.voice,
                                          "-ow", wavePath, textPath};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, kProgram, nullptr, nullptr, argv.data(), environ);
    bool isDone = false;
    if (error != 0) {
        Trace(std::string("cannot start ") + kProgram + ": " + std::strerror(error));
    } else {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Trace(std::string(kProgram) + " failed with status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        } else {
            std::ifstream wave(wavePath, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(wave)),
                                             std::istreambuf_iterator<char>());
            isDone = zibomodule::ReadWaveMono(bytes.data(), bytes.size(), samples, rate) &&
                     !samples.empty();
            if (!isDone) Trace(std::string(kProgram) + " left no usable WAVE");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return isDone;
}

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
        m_openJTalk = ReadOpenJTalkSetting();
        return true;
    }

    bool Synthesize(const char* text) override
    {
        m_wave.clear();
        if (text == nullptr || m_engineRate <= 0) return false;
        const std::string utf8 = zibomodule::Cp932ToUtf8(text);
        if (!m_openJTalk.voice.empty() && !utf8.empty()) {
            std::vector<int16_t> voice;
            uint32_t rate = 0;
            if (SpeakWithOpenJTalk(m_openJTalk, utf8, voice, rate)) {
                m_wave = zibomodule::Resample(voice, rate, kOutputRate);
                if (!m_wave.empty()) return true;
            }
            Trace("speaking with espeak-ng instead");
        }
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
    SOpenJTalkSetting m_openJTalk;
    std::vector<int16_t> m_wave;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CreateInterface()
{
    return static_cast<charaai::IZiboJTalk*>(new (std::nothrow) CZiboJTalk);
}
