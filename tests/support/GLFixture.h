// One offscreen GL device shared by every device test of the binary: SDL's offscreen video
// driver, Mesa through EGL, the build folder as program folder.
#pragma once

#include "graph/Graph.h"
#include "graph/Surface.h"
#include "platform/GLWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

class CGLFixture : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    static platform::CGLWindow& GetWindow();
    // The shared device, current on this thread; fails the test when it cannot be made.
    static graph::CGraph& GetGraph();
    static std::vector<uint8_t> ReadShader(const std::string& name);

protected:
    void SetUp() override;
    graph::CGraph& Graph() { return GetGraph(); }
};

// The RGBA bytes of pixel (x, y) of a 32-bit image.
inline std::vector<int> PixelAt(const CSurface& image, int x, int y)
{
    const uint8_t* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace test
