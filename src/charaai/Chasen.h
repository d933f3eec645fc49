// The morphological analyser module: loads it, initialises it with the dictionary arguments and
// cuts its output into sentences.
#pragma once

#include "charaai/Sentence.h"
#include "charaai/SpeechInterfaces.h"
#include "charaai/SpeechModule.h"

#include <mutex>
#include <string>
#include <string_view>

namespace charaai {

class CChasen {
public:
    static constexpr const char* kLibraryPath = "SystemData\\ZiboMeCab.dll";
    static constexpr const char* kArguments =
        "--rcfile=.\\SystemData\\mecabrc\\dicrc --dicdir=.\\SystemData\\mecabrc";

    // Releases a module loaded before, then loads and initialises the module.
    bool Load();
    void Unload() { m_module.Unload(); }
    bool IsLoaded() const { return m_module.Get() != nullptr; }

    // The analyser's output for the text; false without a module or when the parse fails. Any
    // thread; Load and Unload only while no other thread parses.
    bool Parse(std::string_view text, std::string& output) const;
    // The text cut into words; false as for Parse.
    bool ParseSentence(std::string_view text, SSentence& sentence) const;

private:
    CSpeechModule<IZiboMeCab> m_module;
    // The main thread parses recognised sentences while the script thread parses what it says;
    // the analyser takes one text at a time.
    mutable std::mutex m_parseMutex;
};

}  // namespace charaai
