// What the benchmarks share: the real files they run on, the processor time of the whole process
// and an offscreen device in the build's program folder (where the device finds its shader
// archives and toon ramps).
#pragma once

#include "foundation/OsPath.h"
#include "graph/Graph.h"
#include "platform/GLWindow.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

// An internal path below the testdata folder: $ORRIMO_TESTDATA, else the folder beside the
// project.
inline std::string TestDataPath(const std::string& relative)
{
    const char* folder = std::getenv("ORRIMO_TESTDATA");
    std::string root = folder != nullptr && *folder != '\0' ? folder : ORRIMO_TESTDATA_DEFAULT;
    return filesystem::FromOsPath(root + "/" + relative);
}

// User and system time of every thread of the process.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct SDevice {
    platform::CGLWindow window;
    std::unique_ptr<graph::CGraph> graph = std::make_unique<graph::CGraph>();
    bool ready = false;

    SDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ready = chdir(ORRIMO_PROGRAM_FOLDER) == 0 &&
                window.Create("Orrimo benchmark", 64, 64, false) &&
                graph->Init(&window, 64, 64, true, 1);
    }
};

// One device for the whole run; it lives until the process ends.
inline SDevice& Device()
{
    static auto* device = new SDevice;
    return *device;
}

}  // namespace bench
