/*
 * Runs a compiled script on its own thread and lets the main thread carry out the calls that touch
 * the scene. The script thread runs the machine until it idles or stops on a system call. Calls it
 * can answer itself complete at once, while scene calls stay pending until Update performs them on
 * the main thread and signals CallPerformed. Recognised sentences travel the other way:
 * OnRecognized parses and stores them, then signals Sentence. Speech is made on the script thread,
 * and its vowels are shared so that Update can move the mouth by the voice's elapsed time.
 */
#include "charaai/Doll.h"

#include "charaai/CharaAIScene.h"
#include "charaai/ScriptPath.h"

#include "foundation/Clock.h"
#include "foundation/Trace.h"
#include "zibocode/SystemFunction.h"

#include <cmath>

namespace charaai {

using zibocode::ESystemFunction;
using zibovm::ESystemCallResult;

namespace {

// Builds one wait mask by OR-ing the two signals' values.
constexpr uint32_t Mask(EScriptSignal first, EScriptSignal second)
{
    return static_cast<uint32_t>(first) | static_cast<uint32_t>(second);
}

// Scene calls are the enum range from LoadMotion to SetLightAngle. GetRandF lies inside that range
// but is answered on the script thread by OnSystemCall, so it is excluded.
bool IsMainThreadCall(int32_t call)
{
    return call >= static_cast<int32_t>(ESystemFunction::LoadMotion) &&
           call <= static_cast<int32_t>(ESystemFunction::SetLightAngle) &&
           call != static_cast<int32_t>(ESystemFunction::GetRandF);
}

}  // namespace

CDoll::CDoll(sound::CSoundDevice* soundDevice, ICharaAIScene& scene)
    : m_soundDevice(soundDevice), m_scene(scene)
{
}

CDoll::~CDoll()
{
    // Quit ends whichever wait the script thread is in, and the join ensures it no longer uses the
    // members being destroyed.
    if (m_thread.IsStarted()) {
        m_signals.Set(EScriptSignal::Quit);
        m_thread.Join();
    }
    // The voice and the analyser are released only after the script thread has stopped, since that
    // thread talks and parses.
    m_talkBuffer.Unload();
    m_chasen.Unload();
}

bool CDoll::Fail(std::string text)
{
    m_errorText = std::move(text);
    TraceLine("%s\n", m_errorText.c_str());
    return false;
}

bool CDoll::Load(std::string_view folder)
{
    // Kept for LoadMotion, which resolves motion files relative to this folder.
    m_folder = std::string(folder);
    if (!m_chasen.Load()) return Fail("The morphological analyser does not start.");
    if (!m_project.Compile(folder)) return Fail(m_project.GetErrorText());
    if (!m_vm.Load(m_project.GetCodeManager())) return Fail("The script does not load.");
    // Seeds the generator behind GetRandF from the clock.
    m_random.seed(thread::TimeGetTime());
    if (!m_talkBuffer.Load()) return Fail("The speech synthesiser does not start.");
    // Clears the state of any earlier run before the new thread starts: no stale signal, and no
    // performed or abandoned call.
    m_signals.Reset();
    m_isCallPerformed = false;
    m_abandonedCall = -1;
    m_thread.Join();
    if (!m_thread.Start([this] { RunScript(); })) return Fail("The script thread does not start.");
    // Cleared only on success; any failure above keeps its own text.
    m_errorText.clear();
    return true;
}

// Script thread --------------------------------------------------------------------------------

void CDoll::RunScript()
{
    // If the script's Start function fails, the thread ends without running anything else.
    if (!m_vm.Call("Start")) return;
    for (;;) {
        const zibovm::ERunResult result = m_vm.Run(*this);
        if (result == zibovm::ERunResult::Failed) {
            if (!m_vm.GetErrorText().empty()) TraceLine("%s", m_vm.GetErrorText().c_str());
            return;
        }
        // A call index of 0 or more means the machine stopped on a system call; a negative index
        // means it has nothing pending and idles.
        const int32_t call = m_vm.GetPendingSystemCall();
        const bool goesOn = call < 0 ? WaitIdle() : WaitInCall(call);
        if (!goesOn) return;
    }
}

bool CDoll::WaitIdle()
{
    // Waits up to kIdleMilliseconds. A sentence becomes the current sentence and runs OnTalk; a
    // timeout, or any other result, runs OnIdle.
    switch (m_signals.Wait(Mask(EScriptSignal::Quit, EScriptSignal::Sentence), kIdleMilliseconds)) {
        case EScriptSignal::Quit:
            return false;
        case EScriptSignal::Sentence:
            // The current sentence is what GetNumofWord, GetWordPart and the IsExist functions
            // read.
            m_sentence = m_recognition.Get().sentence;
            return m_vm.Call("OnTalk");
        default:
            return m_vm.Call("OnIdle");
    }
}

bool CDoll::WaitInCall(int32_t call)
{
    if (call == static_cast<int32_t>(ESystemFunction::WaitTalk)) {
        // A sentence ends the wait with its text; it does not become the current sentence,
        // which the words functions read. A quiet second ends it with "" and no sentence.
        switch (
            m_signals.Wait(Mask(EScriptSignal::Quit, EScriptSignal::Sentence), kIdleMilliseconds)) {
            case EScriptSignal::Quit:
                return false;
            case EScriptSignal::Sentence:
                return CompleteWaitTalk(m_recognition.Get().text);
            default:
                m_sentence.words.clear();
                return CompleteWaitTalk("");
        }
    }
    // A main-thread call: only its completion moves the machine on; a sentence that arrives
    // meanwhile stays signalled for the next idle wait.
    for (;;) {
        // A timeout loops back, so the call is waited on until it is performed or Quit arrives.
        switch (m_signals.Wait(Mask(EScriptSignal::Quit, EScriptSignal::CallPerformed),
                               kIdleMilliseconds)) {
            case EScriptSignal::Quit:
                return false;
            case EScriptSignal::CallPerformed: {
                // Cleared only once the machine stands past the call, so that no frame sees the
                // same call pending and unperformed.
                const bool isCompleted = m_vm.CompleteSystemCall();
                m_isCallPerformed = false;
                return isCompleted;
            }
            default:
                break;
        }
    }
}

bool CDoll::CompleteWaitTalk(const std::string& result)
{
    // The text is pushed as the call's result before the call completes.
    return m_vm.PushString(result) && m_vm.CompleteSystemCall();
}

ESystemCallResult CDoll::OnSystemCall(zibovm::CZiboVM& vm,
                                      const zibocode::SSystemFunction& function)
{
    std::string text;
    int32_t index = 0;
    bool isDone = false;
    switch (function.function) {
        case ESystemFunction::Talk:
            if (!vm.PopString(text)) return ESystemCallResult::Failed;
            Talk(text);
            // Talk pushes its text back as its result once speaking has begun.
            isDone = vm.PushString(text);
            break;
        case ESystemFunction::GetNumofWord:
            isDone = vm.PushInt(static_cast<int32_t>(m_sentence.words.size()));
            break;
        case ESystemFunction::GetWordPart:
            if (!vm.PopInt(index)) return ESystemCallResult::Failed;
            // An index outside the words gives an empty string instead of failing.
            isDone =
                vm.PushString(index >= 0 && static_cast<size_t>(index) < m_sentence.words.size()
                                  ? m_sentence.GetField(index, EWordField::PartOfSpeech)
                                  : std::string());
            break;
        case ESystemFunction::IsExistWordBase:
            if (!vm.PopString(text)) return ESystemCallResult::Failed;
            // Pushes 1 or 0, not the count.
            isDone = vm.PushInt(CountWordsWithField(EWordField::BaseForm, text, true) > 0 ? 1 : 0);
            break;
        case ESystemFunction::IsExistWordReading:
            if (!vm.PopString(text)) return ESystemCallResult::Failed;
            isDone = vm.PushInt(CountWordsWithField(EWordField::Reading, text, false) > 0 ? 1 : 0);
            break;
        case ESystemFunction::GetRandF:
            isDone = vm.PushFloat(NextRandom());
            break;
        default:
            // "WaitTalk" and the main-thread calls wait for a sentence or for the frame.
            return ESystemCallResult::Pending;
    }
    // A failed push reports the whole call as failed.
    return isDone ? ESystemCallResult::Completed : ESystemCallResult::Failed;
}

int32_t CDoll::CountWordsWithField(EWordField field, const std::string& value,
                                   bool isBaseForm) const
{
    int32_t count = 0;
    for (size_t i = 0; i < m_sentence.words.size(); ++i) {
        const std::string* compared = &m_sentence.GetField(i, field);
        // Words the dictionary does not know have no base form; their surface stands for it.
        if (isBaseForm && (compared->empty() || *compared == "*")) {
            compared = &m_sentence.GetField(i, EWordField::Surface);
        }
        if (*compared == value) ++count;
    }
    return count;
}

float CDoll::NextRandom()
{
    // Multiplies the draw by 2^-32; a draw of 2147483648 gives 0.5.
    const auto value = static_cast<float>(static_cast<double>(m_random()) * 0x1p-32);
    // The largest numbers round to 1.0 as a float; the result stays below 1.
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

void CDoll::Talk(std::string_view text)
{
    // The vowels are in place before the voice starts, so the mouth follows from its first
    // frame.
    std::vector<ELipSyncVowel> vowels;
    // A failed synthesis still stores an empty vowel list and skips Play, so the mouth does not
    // follow an older sentence.
    const bool isMade = m_talkBuffer.Create(text, m_soundDevice);
    if (isMade) {
        // The vowels come from the same analyser the recognition uses, which is why Parse takes
        // the mutex.
        m_lipSync.Build(text, m_chasen, m_vowelTable);
        vowels = m_lipSync.GetVowels();
    }
    m_sharedVowels.Set(vowels);
    if (isMade) m_talkBuffer.Play();
    TraceLine("%.*s\n", static_cast<int>(text.size()), text.data());
}

// Main thread ----------------------------------------------------------------------------------

void CDoll::OnRecognized(std::string_view text)
{
    std::string output;
    // A sentence the analyser cannot parse is dropped without signalling the script.
    if (!m_chasen.Parse(text, output)) return;
    TraceLine("%s", output.c_str());
    SRecognition recognition{std::string(text), SSentence::Parse(output)};
    // Stored before the signal, so the script thread finds the sentence when it wakes.
    m_recognition.Set(recognition);
    m_signals.Set(EScriptSignal::Sentence);
}

void CDoll::Update()
{
    const int32_t call = m_vm.GetPendingSystemCall();
    // Performs a pending scene call at most once. It is not repeated while the performed flag is
    // set, which lasts until the script thread clears it. A call whose program counter was
    // recorded as abandoned is not performed at all.
    if (IsMainThreadCall(call) && !m_isCallPerformed.load() &&
        m_abandonedCall.load() != m_vm.GetProgramCounter()) {
        if (PerformMainThreadCall(call)) {
            m_isCallPerformed = true;
            // The flag is set before the signal, so later frames skip the call while the script
            // thread catches up.
            m_signals.Set(EScriptSignal::CallPerformed);
        }
    }
    // The mouth moves every frame, whether or not a call was pending.
    UpdateMouth();
}

bool CDoll::PerformMainThreadCall(int32_t call)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t on = 0;
    std::string path;
    bool isPerformed = false;
    switch (static_cast<ESystemFunction>(call)) {
        case ESystemFunction::LoadMotion:
            // Each performed call pushes its result, 1 on success, before the script thread
            // completes it.
            isPerformed = LoadMotion() && m_vm.PushInt(1);
            break;
        case ESystemFunction::ChangeMotion:
            // A scene that refuses the motion name leaves the call unperformed, so it is abandoned
            // below.
            isPerformed = m_vm.PopString(path) && m_scene.ChangeMotion(path) && m_vm.PushInt(1);
            break;
        case ESystemFunction::WaitMotion:
            // Not finished: nothing this frame, the call is checked again next frame.
            if (!m_scene.IsMotionFinished()) return false;
            // Returns before the abandon step below, so a failed push is tried again next frame.
            return m_vm.PushInt(1);
        case ESystemFunction::LookAtMe:
            if (!m_vm.PopInt(on)) break;
            m_scene.SetLookAtPlayer(on != 0);
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::SetCharaPos:
            // Arguments are popped in reverse order, z first, because the script pushed x first.
            if (!m_vm.PopFloat(z) || !m_vm.PopFloat(y) || !m_vm.PopFloat(x)) break;
            m_scene.SetCharacterPosition(x, y, z);
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::SetCharaAngle:
            if (!m_vm.PopFloat(x)) break;
            m_scene.SetCharacterAngle(x);
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::GetPlayerDistance:
            isPerformed = m_vm.PushFloat(m_scene.GetPlayerDistance());
            break;
        case ESystemFunction::LoadChara:
        case ESystemFunction::LoadField:
            if (!m_vm.PopString(path)) break;
            // A refused path still counts as a performed call, with 0 as its result, so the script
            // goes on.
            if (!IsConfinedPath(path)) {
                TraceLine("Refused a path outside the program folder: %s\n", path.c_str());
                isPerformed = m_vm.PushInt(0);
                break;
            }
            if (call == static_cast<int32_t>(ESystemFunction::LoadChara)) {
                m_scene.LoadCharacter(path);
            } else {
                m_scene.LoadField(path);
            }
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::SetCameraPos:
            if (!m_vm.PopFloat(z) || !m_vm.PopFloat(y) || !m_vm.PopFloat(x)) break;
            m_scene.SetCameraPosition(x, y, z);
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::SetCameraAngle:
            if (!m_vm.PopFloat(x)) break;
            m_scene.SetCameraAngle(x);
            isPerformed = m_vm.PushInt(1);
            break;
        case ESystemFunction::SetLightAngle:
            if (!m_vm.PopFloat(y) || !m_vm.PopFloat(x)) break;
            m_scene.SetLightAngle(x, y);
            isPerformed = m_vm.PushInt(1);
            break;
        default:
            return false;
    }
    // Records the program counter, so Update does not retry this call every frame.
    if (!isPerformed) m_abandonedCall = m_vm.GetProgramCounter();
    return isPerformed;
}

bool CDoll::LoadMotion()
{
    int32_t loop = 0;
    std::string file;
    std::string name;
    // Popped in reverse order of the script's arguments: the loop flag, then the file, then the
    // name.
    if (!m_vm.PopInt(loop) || !m_vm.PopString(file) || !m_vm.PopString(name)) return false;
    if (!IsConfinedPath(file)) {
        TraceLine("Refused a path outside the script folder: %s\n", file.c_str());
        return false;
    }
    // The file is resolved relative to the script folder.
    return m_scene.LoadMotion(name, m_folder + "\\" + file, loop != 0);
}

void CDoll::UpdateMouth()
{
    // Without a voice, or with a voice of no length, the mouth is left as it is.
    const int32_t length = m_talkBuffer.GetLength();
    if (length <= 0) return;
    const uint64_t start = m_talkBuffer.GetStartTime();
    const uint64_t now = thread::GetLatchedTime();
    // Weights are set only while the voice plays. With a start of 1000 and a length of 1500, a
    // time of 2600 gives an elapsed 1600, which reaches the length, so nothing is set.
    if (now < start || now - start >= static_cast<uint64_t>(length)) return;
    // A copy of the vowels, since the script thread may replace them at any time.
    const std::vector<ELipSyncVowel> vowels = m_sharedVowels.Get();
    for (const SVowelWeight& weight : CLipSync::GetMouthWeights(
             vowels, static_cast<int64_t>(now - start), static_cast<int64_t>(length))) {
        m_scene.SetVowelWeight(weight.vowel, weight.weight);
    }
}

}  // namespace charaai
