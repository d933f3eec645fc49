// A private X server (Xvfb) for the tests, with windows of known content drawn by the test as
// another program's windows would be. Starting it points DISPLAY at it. The server process is
// shared by the whole test process and ends with it, because the program keeps its own
// connection for as long as it runs; each CXvfbServer is a client of its own, and the windows it
// made go when it does. Colours are given as 0xRRGGBB.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace test {

class CXvfbServer {
public:
    CXvfbServer() = default;
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    // A screen of the size, 24-bit colour (the size of the first start holds for the process);
    // false with the reason in GetError().
    bool Start(int width, int height);
    const std::string& GetError() const { return m_error; }
    const std::string& GetName() const { return m_name; }

    // A mapped top-level window at (x, y) on the screen, its pixels from `colour(x, y)`; an
    // empty title sets none. Returns the window's handle.
    uint64_t CreateWindow(int x, int y, int width, int height, const std::string& utf8Title,
                          const std::function<uint32_t(int, int)>& colour);
    // Draws a new picture over the whole window, as its program would.
    void Paint(uint64_t window, int width, int height,
               const std::function<uint32_t(int, int)>& colour);
    void DestroyWindow(uint64_t window);
    void UnmapWindow(uint64_t window);
    // Marks the window minimised as window managers do (_NET_WM_STATE_HIDDEN).
    void MarkHidden(uint64_t window);
    // Moves the pointer to a screen position.
    void MovePointer(int x, int y);

private:
    std::string m_name;
    std::string m_error;
    void* m_display = nullptr;  // the test's own connection
};

}  // namespace test
