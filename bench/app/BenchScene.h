// What the scene view's benchmarks share beyond BenchSupport.h: an offscreen window and the
// build's program folder as the working folder.
#pragma once

#include "foundation/OsPath.h"
#include "platform/VideoDriver.h"
#include "platform/WindowImp.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class CBenchWindow : public platform::CWindowImp {
public:
    CBenchWindow(const char* name, int width, int height)
    {
        m_className = name;
        m_title = name;
        m_width = width;
        m_height = height;
    }
};

// SDL's offscreen video and the program folder as working folder; false (the benchmark
// skipped) when the folder cannot be entered.
inline bool EnterProgramFolder(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::KeepVideoStarted();
    std::error_code error;
    std::filesystem::current_path(ORRIMO_PROGRAM_FOLDER, error);
    if (error) state.SkipWithError("the program folder cannot be entered");
    return !error;
}

}  // namespace bench
