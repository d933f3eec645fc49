#include "GLFixture.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace test {
namespace {

struct SSharedDevice {
    platform::CGLWindow window;
    graph::CGraph graph;
    bool ready = false;
    std::string error;

    SSharedDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Mesa's software rasteriser draws on the calling thread: the compiler's LeakSanitizer
        // crashes its tracer on the thread-local storage of the rasteriser's worker threads
        // (seen at the exit of a test that ran the compute morphing).
        setenv("LP_NUM_THREADS", "0", 0);
        if (chdir(ORRIMO_PROGRAM_FOLDER) != 0) {
            error = "cannot enter the program folder";
            return;
        }
        if (!window.Create("Orrimo tests", CGLFixture::kWidth, CGLFixture::kHeight, false)) {
            error = "window: " + window.GetError();
            return;
        }
        if (!graph.Init(&window, CGLFixture::kWidth, CGLFixture::kHeight, true, 1)) {
            error = "device: " + graph.GetError();
            return;
        }
        ready = true;
    }
};

SSharedDevice*& SharedPointer()
{
    static SSharedDevice* device = nullptr;
    return device;
}

// The device lives until the process ends.
SSharedDevice& Shared()
{
    SSharedDevice*& device = SharedPointer();
    if (device == nullptr) device = new SSharedDevice;
    return *device;
}

}  // namespace

platform::CGLWindow& CGLFixture::GetWindow()
{
    return Shared().window;
}

graph::CGraph& CGLFixture::GetGraph()
{
    SSharedDevice& device = Shared();
    EXPECT_TRUE(device.ready) << device.error;
    device.graph.MakeCurrent();
    return device.graph;
}

std::vector<uint8_t> CGLFixture::ReadShader(const std::string& name)
{
    std::ifstream stream(std::string(ORRIMO_TEST_SHADER_FOLDER) + "/" + name + ".spv",
                         std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void CGLFixture::SetUp()
{
    SSharedDevice& device = Shared();
    ASSERT_TRUE(device.ready) << device.error;
    ASSERT_TRUE(device.graph.MakeCurrent());
    graph::CGraph& graph = device.graph;
    graph.BindBackBuffer();
    graph.SetViewport(0, 0, kWidth, kHeight);
    graph.SetBlendMode(0);
    graph.SetDepthStencilState(true, true);
    graph.SetRasterizerState(graph::kRasterizerDefault);
}

}  // namespace test
