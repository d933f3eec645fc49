/*
 * Loads the analyser module and initialises it, unloading it again if initialisation fails so that
 * IsLoaded stays false. Parse runs one text at a time under the mutex.
 */
#include "charaai/Chasen.h"

#include "foundation/Trace.h"

namespace charaai {

bool CChasen::Load()
{
    if (!m_module.Load(kLibraryPath)) {
        TraceLine("%s\n", m_module.GetErrorText().c_str());
        return false;
    }
    if (!m_module.Get()->Initialize(kArguments)) {
        m_module.Unload();
        return false;
    }
    return true;
}

bool CChasen::Parse(std::string_view text, std::string& output) const
{
    IZiboMeCab* analyser = m_module.Get();
    if (analyser == nullptr) return false;
    // The module takes a zero-terminated string, and a view need not end in one.
    const std::string zeroTerminated(text);
    CStringWrapper result;
    std::lock_guard lock(m_parseMutex);
    if (!analyser->Parse(zeroTerminated.c_str(), &result)) return false;
    output = result.GetText();
    return true;
}

bool CChasen::ParseSentence(std::string_view text, SSentence& sentence) const
{
    std::string output;
    if (!Parse(text, output)) return false;
    sentence = SSentence::Parse(output);
    return true;
}

}  // namespace charaai
