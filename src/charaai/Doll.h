// The runtime of one running script: its compiled project and machine, the script thread that
// steps the machine and performs the calls that belong to it, the main-thread calls performed
// each frame on the scene, the recognised sentences, and the voice with its mouth.
#pragma once

#include "charaai/Chasen.h"
#include "charaai/LipSync.h"
#include "charaai/ScriptSignals.h"
#include "charaai/Sentence.h"
#include "charaai/TalkBuffer.h"
#include "charaai/VowelTable.h"

#include "foundation/CriticalObject.h"
#include "foundation/Thread.h"
#include "zibocompiler/Project.h"
#include "zibovm/SystemCallHost.h"
#include "zibovm/ZiboVM.h"

#include <atomic>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sound {
class CSoundDevice;
}

namespace charaai {

class ICharaAIScene;

// What the recogniser heard: its text and the text cut into words.
struct SRecognition {
    std::string text;
    SSentence sentence;
};

class CDoll : private zibovm::ISystemCallHost {
public:
    static constexpr uint32_t kIdleMilliseconds = 1000;

    // The scene and the device are borrowed and must outlive the doll.
    CDoll(sound::CSoundDevice* soundDevice, ICharaAIScene& scene);
    // Stops the script thread, then the voice and the modules.
    ~CDoll() override;
    CDoll(const CDoll&) = delete;
    CDoll& operator=(const CDoll&) = delete;

    // Analyser, compile, machine, random numbers, synthesiser, signals, script thread. A failing
    // step returns false and keeps what the steps before it did; GetErrorText says which.
    bool Load(std::string_view folder);
    bool IsRunning() const { return m_thread.IsStarted() && !m_thread.IsFinished(); }
    const std::string& GetErrorText() const { return m_errorText; }
    const std::string& GetFolder() const { return m_folder; }

    // Main thread, every frame: performs the main-thread system call the machine waits in,
    // if any, then moves the mouth for the utterance that plays.
    void Update();
    // Main thread: a recognised sentence for the script.
    void OnRecognized(std::string_view text);

    // Script thread: speaks the text; returns at once while the voice plays.
    void Talk(std::string_view text);

    const zibovm::CZiboVM& GetMachine() const { return m_vm; }
    const CTalkBuffer& GetTalkBuffer() const { return m_talkBuffer; }
    std::vector<ELipSyncVowel> GetVowels() { return m_sharedVowels.Get(); }

private:
    zibovm::ESystemCallResult OnSystemCall(zibovm::CZiboVM& vm,
                                           const zibocode::SSystemFunction& function) override;
    bool Fail(std::string text);
    void RunScript();
    // Waits with the machine idle: a sentence starts "OnTalk", a quiet second "OnIdle".
    bool WaitIdle();
    // Waits with the machine stopped in a system call it leaves to the main thread or to a
    // sentence; false ends the script.
    bool WaitInCall(int32_t call);
    bool CompleteWaitTalk(const std::string& result);

    // Script-thread calls on the current sentence.
    int32_t CountWordsWithField(EWordField field, const std::string& value, bool isBaseForm) const;
    float NextRandom();

    // Main-thread calls: pop the arguments, act on the scene, push the result. False when the
    // call cannot be performed, which leaves the script waiting there.
    bool PerformMainThreadCall(int32_t call);
    bool LoadMotion();
    void UpdateMouth();

    zibocompiler::CProject m_project;
    zibovm::CZiboVM m_vm;
    CChasen m_chasen;
    SSentence m_sentence;                                 // script thread only
    thread::CCriticalObject<SRecognition> m_recognition;  // main thread writes, script reads
    sound::CSoundDevice* m_soundDevice;
    CTalkBuffer m_talkBuffer;
    CVowelTable m_vowelTable;
    CLipSync m_lipSync;
    thread::CCriticalObject<std::vector<ELipSyncVowel>> m_sharedVowels;
    std::mt19937 m_random;
    ICharaAIScene& m_scene;
    std::string m_folder;
    CScriptSignals m_signals;
    // Set by the main thread once it performed the pending call, cleared by the script thread
    // when it moves the machine past it, so that no call is performed twice.
    std::atomic<bool> m_isCallPerformed{false};
    // The program counter of a main-thread call that could not be performed: it is not tried
    // again every frame.
    std::atomic<int32_t> m_abandonedCall{-1};
    thread::CThread m_thread;
    std::string m_errorText;
};

}  // namespace charaai
