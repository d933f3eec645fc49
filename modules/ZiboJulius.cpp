// The speech recogniser module over PocketSphinx with the US English model. Its configuration
// file (ours: one "-option value" per line, '#' starts a comment) may name the acoustic model
// ("-hmm"), language model ("-lm") and dictionary ("-dict"), and WAVE files to recognise
// ("-input", one utterance each, in order). The recognition runs on a thread of its own and
// reports to the program's window with the recogniser's window messages.
#include "ModuleText.h"
#include "WaveReader.h"

#include "charaai/SpeechInterfaces.h"

#include <pocketsphinx.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kDecoderRate = 16000;
constexpr const char* kModelFolder = "/usr/share/pocketsphinx/model/en-us/";
// A final result without a text.
constexpr uint64_t kNoResult = 1u << 16;

struct SRecogniserSetting {
    std::string hmm = std::string(kModelFolder) + "en-us";
    std::string lm = std::string(kModelFolder) + "en-us.lm.bin";
    std::string dict = std::string(kModelFolder) + "cmudict-en-us.dict";
    std::vector<std::string> inputs;
};

bool ReadSetting(const char* path, SRecogniserSetting& setting)
{
    std::ifstream file(zibomodule::ToSystemPath(path != nullptr ? path : ""));
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string option;
        std::string value;
        if (!(words >> option)) continue;
        std::getline(words >> std::ws, value);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.empty()) return false;
        const std::string systemPath = zibomodule::ToSystemPath(value);
        if (option == "-hmm") {
            setting.hmm = systemPath;
        } else if (option == "-lm") {
            setting.lm = systemPath;
        } else if (option == "-dict") {
            setting.dict = systemPath;
        } else if (option == "-input") {
            setting.inputs.push_back(systemPath);
        } else {
            return false;
        }
    }
    return true;
}

bool ReadWaveFile(const std::string& path, std::vector<int16_t>& samples)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    uint32_t rate = 0;
    std::vector<int16_t> mono;
    if (!zibomodule::ReadWaveMono(bytes.data(), bytes.size(), mono, rate)) return false;
    samples = zibomodule::Resample(mono, rate, kDecoderRate);
    return !samples.empty();
}

class CZiboJulius final : public charaai::IZiboJulius {
public:
    ~CZiboJulius()
    {
        m_isStopping = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_decoder != nullptr) ps_free(m_decoder);
        if (m_config != nullptr) cmd_ln_free_r(m_config);
    }
    void Unused() override {}
    void Release() override { delete this; }

    bool Initialize(const char* configurationFile) override
    {
        if (m_decoder != nullptr || !ReadSetting(configurationFile, m_setting)) return false;
        m_config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", m_setting.hmm.c_str(), "-lm",
                               m_setting.lm.c_str(), "-dict", m_setting.dict.c_str(), "-logfn",
                               "/dev/null", nullptr);
        if (m_config == nullptr) return false;
        m_decoder = ps_init(m_config);
        return m_decoder != nullptr;
    }

    bool Start(charaai::ISpeechWindow* window) override
    {
        if (m_decoder == nullptr || window == nullptr || m_thread.joinable()) return false;
        m_window = window;
        m_thread = std::thread([this] { Recognise(); });
        return true;
    }

private:
    void Post(uint32_t kind, const char* text = nullptr)
    {
        m_window->PostSpeechMessage(charaai::kSpeechMessage, kind, text);
    }

    void Recognise()
    {
        Post(charaai::kSpeechEngineActive);
        for (const std::string& input : m_setting.inputs) {
            if (m_isStopping) return;
            std::vector<int16_t> samples;
            if (!ReadWaveFile(input, samples)) {
                Post(charaai::kSpeechResultFinal | kNoResult);
                continue;
            }
            Post(charaai::kSpeechAudioInputReady);
            Post(charaai::kSpeechAudioInputBegin);
            Post(charaai::kSpeechRecognitionBegin);
            ps_start_utt(m_decoder);
            ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, TRUE);
            ps_end_utt(m_decoder);
            Post(charaai::kSpeechAudioInputEnd);
            Post(charaai::kSpeechRecognitionEnd);
            int32 score = 0;
            const char* hypothesis = ps_get_hyp(m_decoder, &score);
            if (hypothesis == nullptr || hypothesis[0] == '\0') {
                Post(charaai::kSpeechResultFinal | kNoResult);
            } else {
                Post(charaai::kSpeechResultFinal, zibomodule::Utf8ToCp932(hypothesis).c_str());
            }
        }
    }

    SRecogniserSetting m_setting;
    cmd_ln_t* m_config = nullptr;
    ps_decoder_t* m_decoder = nullptr;
    charaai::ISpeechWindow* m_window = nullptr;
    std::atomic<bool> m_isStopping{false};
    std::thread m_thread;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* CreateInterface()
{
    return static_cast<charaai::IZiboJulius*>(new (std::nothrow) CZiboJulius);
}
