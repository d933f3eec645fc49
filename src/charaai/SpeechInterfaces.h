// The interfaces of the three speech modules that are loaded beside the program (analyser,
// synthesiser, recogniser). Each module exports "CreateInterface", which takes nothing and returns
// its interface or null. The operations keep a fixed slot order: slot 0 is unused, slot 1
// releases the interface. Text passes as zero-terminated Shift-JIS.
#pragma once

#include <cstdint>

namespace charaai {

// The program's string object that the analyser stores its output through.
class CStringWrapper {
public:
    CStringWrapper() = default;
    CStringWrapper(const CStringWrapper&) = delete;
    CStringWrapper& operator=(const CStringWrapper&) = delete;

    virtual const char* GetText() const;
    virtual void SetText(const char* text);
    virtual ~CStringWrapper();

private:
    char* m_text = nullptr;
};

// What the recogniser is started with in place of a window handle: it posts the window
// message kSpeechMessage to the program's window through it, from the recogniser's own thread.
class ISpeechWindow {
public:
    // The text (may be null) is copied before the call returns.
    virtual bool PostSpeechMessage(uint32_t message, uint64_t wParam, const char* text) = 0;

protected:
    ~ISpeechWindow() = default;
};

// The window message of the recogniser (WM_USER + 1). The low 16 bits of wParam are the event
// kind; for kSpeechResultFinal the text is the result, and bits above the low 16 say "no result".
constexpr uint32_t kSpeechMessage = 0x0401;

enum ESpeechEvent : uint32_t {
    kSpeechEngineActive = 0,
    kSpeechEngineInactive = 1,
    kSpeechEnginePause = 2,
    kSpeechEngineResume = 3,
    kSpeechAudioInputReady = 4,
    kSpeechAudioInputBegin = 5,
    kSpeechAudioInputEnd = 6,
    kSpeechRecognitionBegin = 7,
    kSpeechRecognitionEnd = 8,
    kSpeechResultPass1 = 11,
    kSpeechResultFinal = 12,
    kSpeechGrammarChanged = 13,
};

class IZiboMeCab {
public:
    virtual void Unused() = 0;
    virtual void Release() = 0;
    virtual bool Initialize(const char* arguments) = 0;
    virtual bool Parse(const char* text, CStringWrapper* result) = 0;

protected:
    ~IZiboMeCab() = default;
};

// The wave data is 16-bit mono at 44100 samples per second.
class IZiboJTalk {
public:
    virtual void Unused() = 0;
    virtual void Release() = 0;
    virtual bool Initialize() = 0;
    virtual bool Synthesize(const char* text) = 0;
    virtual const int16_t* GetWaveData() = 0;
    virtual uint32_t GetWaveSize() = 0;  // bytes
    virtual void ReleaseWaveData() = 0;

protected:
    ~IZiboJTalk() = default;
};

class IZiboJulius {
public:
    virtual void Unused() = 0;
    virtual void Release() = 0;
    virtual bool Initialize(const char* configurationFile) = 0;
    virtual bool Start(ISpeechWindow* window) = 0;

protected:
    ~IZiboJulius() = default;
};

using CreateInterfaceFunction = void* (*)();

}  // namespace charaai
