/*
 * Starts one Xvfb process per test process on first use and connects each CXvfbServer to it as a
 * separate X client. The server is spawned with a pipe on which it reports the display number it
 * chose; that number becomes DISPLAY and the name clients open. A static process id lets an atexit
 * handler terminate and reap the server when the process ends. Windows are made, painted,
 * unmapped, marked hidden or destroyed through the client's connection, each change followed by
 * XSync so the server has applied it before the call returns.
 */
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Passed to posix_spawnp so Xvfb inherits this process's environment.
extern char** environ;

namespace test {

namespace {

// How long each poll waits for more of the display number before the start counts as failed.
constexpr int kStartTimeoutMilliseconds = 20000;

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The server process, started once and ended when the test process exits.
struct SServer {
    pid_t process = 0;
    std::string name;
    std::string error;

    SServer(int width, int height)
    {
        // Xvfb writes the number of the display it chose to this pipe once it accepts clients.
        int ready[2];
        if (pipe(ready) != 0) {
            error = "no pipe";
            return;
        }
        // Xvfb inherits the pipe's write end and is given its descriptor number as the -displayfd
        // argument.
        const std::string fd = std::to_string(ready[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                              screen, "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&process, "Xvfb", nullptr, nullptr, argv.data(), environ);
        // The parent's copy of the write end is closed so a read returns end-of-file once Xvfb
        // closes the pipe or exits, instead of waiting out the full timeout.
        close(ready[1]);
        if (spawned != 0) {
            close(ready[0]);
            error = std::string("Xvfb cannot be started: ") + std::strerror(spawned);
            return;
        }
        Running() = process;
        // Registered only after a successful spawn, so Stop has a real process to end; a lambda
        // without captures converts to the function pointer atexit needs.
        atexit([] { Stop(); });
        std::string number;
        pollfd waiting{ready[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos &&
               poll(&waiting, 1, kStartTimeoutMilliseconds) > 0) {
            char buffer[16];
            const ssize_t count = read(ready[0], buffer, sizeof(buffer));
            // Zero means Xvfb closed the pipe and a negative count is a read error; either ends
            // the wait.
            if (count <= 0) break;
            number.append(buffer, static_cast<size_t>(count));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            error = "Xvfb did not say which display it serves";
            return;
        }
        // For example the bytes "1\n" give the name ":1".
        name = ":" + number.substr(0, number.find('\n'));
    }

    static pid_t& Running()
    {
        static pid_t running = 0;
        return running;
    }
    static void Stop()
    {
        if (Running() > 0) {
            kill(Running(), SIGTERM);
            int status = 0;
            waitpid(Running(), &status, 0);
        }
    }
};

}  // namespace

CXvfbServer::~CXvfbServer()
{
    // Closing the connection destroys the windows this client made.
    if (m_display != nullptr) XCloseDisplay(AsDisplay(m_display));
}

bool CXvfbServer::Start(int width, int height)
{
    // A function-local static, so the server is made on the first call only; later calls reuse it,
    // ignore their size and repeat a failed start's error.
    static SServer* server = new SServer(width, height);
    if (!server->error.empty()) {
        m_error = server->error;
        return false;
    }
    m_name = server->name;
    // Overwrites DISPLAY so the program under test, which opens its own connection, reaches this
    // server.
    setenv("DISPLAY", m_name.c_str(), 1);
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr) {
        m_error = "Xvfb on " + m_name + " cannot be reached";
        return false;
    }
    return true;
}

uint64_t CXvfbServer::CreateWindow(int x, int y, int width, int height,
                                   const std::string& utf8Title,
                                   const std::function<uint32_t(int, int)>& colour)
{
    Display* display = AsDisplay(m_display);
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    if (!utf8Title.empty()) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8Title.data()),
                        static_cast<int>(utf8Title.size()));
    }
    XMapWindow(display, window);
    // Flushes and waits so the window is mapped on the server before it is painted.
    XSync(display, False);
    // The picture goes in after mapping: without a backing store an unmapped window keeps
    // nothing.
    Paint(window, width, height, colour);
    return window;
}

void CXvfbServer::Paint(uint64_t window, int width, int height,
                        const std::function<uint32_t(int, int)>& colour)
{
    Display* display = AsDisplay(m_display);
    const int screen = DefaultScreen(display);
    XImage* image =
        XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    // XCreateImage was given no buffer, so one of bytes_per_line times height bytes is allocated
    // here; XDestroyImage frees it together with the image.
    image->data = static_cast<char*>(
        std::malloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height)));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Pixel (column, row) of the window takes colour(column, row), written one at a time
            // in the image's own byte order.
            XPutPixel(image, column, row, colour(column, row));
        }
    }
    const GC gc = XCreateGC(display, static_cast<Window>(window), 0, nullptr);
    XPutImage(display, static_cast<Window>(window), gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XDestroyImage(image);
    XSync(display, False);
}

void CXvfbServer::DestroyWindow(uint64_t window)
{
    XDestroyWindow(AsDisplay(m_display), static_cast<Window>(window));
    XSync(AsDisplay(m_display), False);
}

void CXvfbServer::UnmapWindow(uint64_t window)
{
    XUnmapWindow(AsDisplay(m_display), static_cast<Window>(window));
    XSync(AsDisplay(m_display), False);
}

void CXvfbServer::MarkHidden(uint64_t window)
{
    Display* display = AsDisplay(m_display);
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display, static_cast<Window>(window),
                    XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), 1);
    XSync(display, False);
}

void CXvfbServer::MovePointer(int x, int y)
{
    Display* display = AsDisplay(m_display);
    // With no source window and the root as destination, (x, y) are absolute screen coordinates.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

}  // namespace test
