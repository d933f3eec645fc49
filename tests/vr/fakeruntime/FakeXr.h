// The test runtime from a test's side: which script it plays, and what it received.
#pragma once

#include "FakeXrInspect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

namespace test {

// The OpenXR loader finds the test runtime, which plays `script` from the next instance on.
// Removes its file when it goes.
class CFakeXr {
public:
    explicit CFakeXr(const std::string& script)
        : m_path(std::string(::testing::TempDir()) + "orrimo-headset-" + std::to_string(getpid()) +
                 "-" + std::to_string(++Count()) + ".txt")
    {
        std::ofstream(m_path, std::ios::binary) << script;
        setenv("XR_RUNTIME_JSON", ORRIMO_FAKE_XR_MANIFEST, 1);
        setenv("ORRIMO_VR_SCRIPT", m_path.c_str(), 1);
    }
    ~CFakeXr()
    {
        unsetenv("ORRIMO_VR_SCRIPT");
        unsetenv("XR_RUNTIME_JSON");
        std::remove(m_path.c_str());
    }
    CFakeXr(const CFakeXr&) = delete;
    CFakeXr& operator=(const CFakeXr&) = delete;

    // What the runtime received; the runtime must be loaded (an instance exists).
    static SFakeXrFrames GetFrames()
    {
        SFakeXrFrames frames;
        void* library = dlopen(ORRIMO_FAKE_XR_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(library, nullptr) << "the test runtime is not loaded";
        if (library == nullptr) return frames;
        auto get =
            reinterpret_cast<PFN_orrimoFakeXrGetFrames>(dlsym(library, ORRIMO_FAKE_XR_GET_FRAMES));
        EXPECT_NE(get, nullptr);
        if (get != nullptr) {
            EXPECT_TRUE(get(&frames));
        }
        dlclose(library);
        return frames;
    }

private:
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    std::string m_path;
};

// The OpenXR loader finds no runtime, whatever the machine has installed.
class CNoXrRuntime {
public:
    CNoXrRuntime() { setenv("XR_RUNTIME_JSON", "/nonexistent/openxr_runtime.json", 1); }
    ~CNoXrRuntime() { unsetenv("XR_RUNTIME_JSON"); }
    CNoXrRuntime(const CNoXrRuntime&) = delete;
    CNoXrRuntime& operator=(const CNoXrRuntime&) = delete;
};

}  // namespace test
