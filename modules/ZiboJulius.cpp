// The speech recogniser module over PocketSphinx with the US English model. Its configuration
// file (ours: one "-option value" per line, '#' starts a comment) may name the acoustic model
// ("-hmm"), language model ("-lm") and dictionary ("-dict"), and WAVE files to recognise
// ("-input", one utterance each, in order). With no WAVE file named it listens to the default
// microphone through SDL's audio capture, an utterance ending where the decoder hears speech
// stop. The recognition runs on a thread of its own and reports to the program's window with
// the recogniser's window messages.
#include "ModuleText.h"
#include "SettingLine.h"
#include "WaveReader.h"

#include "charaai/SpeechInterfaces.h"

#include <SDL.h>
#include <pocketsphinx.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <new>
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
        std::string option;
        std::string value;
        if (!zibomodule::SplitSettingLine(line, option, value)) continue;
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
        if (m_setting.inputs.empty()) {
            Listen();
            return;
        }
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
            PostResult();
        }
    }

    void PostResult()
    {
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

    // The default capture device at the decoder's rate, 16-bit mono (SDL converts from what the
    // device gives). The decoder's voice detection cuts the stream into utterances: one starts
    // when it hears speech and ends when the speech stops.
    void Listen()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Post(charaai::kSpeechEngineInactive);
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(kDecoderRate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        SDL_AudioSpec obtained{};
        const SDL_AudioDeviceID device =
            SDL_OpenAudioDevice(nullptr, SDL_TRUE, &wanted, &obtained, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            Post(charaai::kSpeechEngineInactive);
            return;
        }
        SDL_PauseAudioDevice(device, 0);
        Post(charaai::kSpeechAudioInputReady);
        ps_start_utt(m_decoder);
        bool isInSpeech = false;
        // The utterance with half a second before the speech began. Live decoding only finds
        // where speech starts and stops; the utterance is then decoded whole, as a file is, since
        // the live decoder's normalisation has not settled on the first words it hears.
        const size_t preRoll = kDecoderRate / 2;
        std::vector<int16_t> utterance;
        std::vector<int16_t> samples(kDecoderRate / 10);
        while (!m_isStopping) {
            const uint32_t bytes =
                SDL_DequeueAudio(device, samples.data(), static_cast<uint32_t>(samples.size() * 2));
            if (bytes == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            utterance.insert(utterance.end(), samples.begin(), samples.begin() + bytes / 2);
            ps_process_raw(m_decoder, samples.data(), bytes / 2, FALSE, FALSE);
            const bool isNowInSpeech = ps_get_in_speech(m_decoder) != 0;
            if (isNowInSpeech && !isInSpeech) {
                Post(charaai::kSpeechAudioInputBegin);
                Post(charaai::kSpeechRecognitionBegin);
            } else if (!isNowInSpeech && isInSpeech) {
                ps_end_utt(m_decoder);
                ps_start_utt(m_decoder);
                ps_process_raw(m_decoder, utterance.data(), utterance.size(), FALSE, TRUE);
                ps_end_utt(m_decoder);
                PostResult();
                utterance.clear();
                ps_start_utt(m_decoder);
            }
            if (!isNowInSpeech && utterance.size() > preRoll) {
                utterance.erase(
                    utterance.begin(),
                    utterance.begin() + static_cast<ptrdiff_t>(utterance.size() - preRoll));
            }
            isInSpeech = isNowInSpeech;
        }
        ps_end_utt(m_decoder);
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL keeps per-thread data (its error text) that only its own threads free at their end.
        SDL_TLSCleanup();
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
