/*
 * Lists the X desktop's top-level windows, reads their client size, copies their pixels and finds
 * the pointer over them, all through one Display connection that Open makes on first need and
 * keeps until the object is destroyed. SConnection holds that display, the root window and the
 * atoms interned at opening, and its helpers read window properties to find client windows, spot
 * minimised ones and fetch titles. Every public query opens the connection if needed and wraps its
 * Xlib requests in a CErrorTrap, so a window that vanishes midway gives a false result instead of
 * ending the process. Titles come out in code page 932, and captured pixels as red, green, blue
 * and 255.
 */
#include "platform/DesktopWindows.h"

#include "foundation/TextConvert.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace platform {

namespace {

// Window managers put their frames between the root and the client; a client is found within
// this many levels below a top-level window.
constexpr int kClientSearchDepth = 3;
// The first WM_STATE item that IsMinimised treats as a minimised client.
constexpr long kIconicState = 3;

// An X error (a window destroyed between two requests) is recorded instead of ending the
// process, which is what Xlib's default handler does. The handler is process-wide, so it is
// set only around our own requests and the previous one restored.
bool g_hasError = false;

// Xlib ignores the handler's return value. The flag stays set until the next CErrorTrap resets it,
// so one failure anywhere in a trap's span is seen by every later HasFailed.
int RecordError(Display*, XErrorEvent*)
{
    g_hasError = true;
    return 0;
}

// Construction syncs first so that errors from requests sent before the trap reach the previous
// handler and are not counted here. Traps can nest because each one saves and restores whichever
// handler was in place.
class CErrorTrap {
public:
    explicit CErrorTrap(Display* display) : m_display(display)
    {
        XSync(m_display, False);
        g_hasError = false;
        m_previous = XSetErrorHandler(RecordError);
    }
    // Syncing before restoring makes RecordError catch the errors of the trap's own queued
    // requests, rather than the earlier handler.
    ~CErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    CErrorTrap(const CErrorTrap&) = delete;
    CErrorTrap& operator=(const CErrorTrap&) = delete;

    // Errors arrive asynchronously, so the sync makes the server answer every request sent so far
    // before the flag is read.
    bool HasFailed()
    {
        XSync(m_display, False);
        return g_hasError;
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
};

// One property's items; empty when the window lacks it or it has another type or format.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The length counts 32-bit units, so at most 65536 items are read. Xlib hands back format-32
    // data as an array of long, which is why it is read as unsigned long.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (actualType == type && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

std::string ReadText(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string value;
    // A length of 4096 32-bit units reads a text property up to 16384 bytes and drops anything
    // after.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Only 8-bit data of the requested type is taken, and count is then its byte count.
        if (actualType == type && format == 8) value.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return value;
}

// Each byte maps to the code point of the same value: bytes below 0x80 stay as they are and others
// become two bytes, for example 0xE9 gives 0xC3 0xA9 (0xC0 | 3, 0x80 | 0x29).
std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string utf8;
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

// Bit position and width of a colour mask, for images of any visual.
struct SChannel {
    int shift = 0;
    int bits = 0;
    // shift is the lowest set bit and bits is the set-bit count, so mask 0xF800 gives shift 11 and
    // bits 5; an empty mask gives 0 and 0.
    explicit SChannel(unsigned long mask)
        : shift(mask != 0 ? std::countr_zero(mask) : 0), bits(std::popcount(mask))
    {
    }
    uint8_t Read(unsigned long pixel) const
    {
        if (bits == 0) return 0;
        const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        // Channels wider than 8 bits keep their top 8 bits. Narrower ones are scaled so their
        // maximum becomes 255, for example a 5-bit value 16 gives 16 * 255 / 31 = 131.
        return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8)
                                              : value * 255 / ((1ul << bits) - 1));
    }
};

}  // namespace

// Filled by Open, whose interned atoms stay valid for the connection's life.
struct CDesktopWindows::SConnection {
    Display* display = nullptr;
    Window root = 0;
    Atom clientList = None;
    Atom wmState = None;
    Atom netWmState = None;
    Atom hidden = None;
    Atom netWmName = None;
    Atom utf8String = None;

    // A zero-length read fetches only the property's type, so type != None tells whether WM_STATE
    // is set without copying its data.
    bool IsClient(Window window) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType,
                                            &type, &format, &count, &remaining, &data) == Success &&
                         type != None;
        if (data != nullptr) XFree(data);
        return has;
    }

    // The client window at or below `window`: the first with WM_STATE, searched breadth first.
    Window FindClient(Window window, int depth) const
    {
        if (IsClient(window)) return window;
        if (depth == 0) return 0;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return 0;
        Window found = 0;
        // The search goes depth first in child order: the first child whose subtree, within depth
        // levels, holds a WM_STATE window wins, and depth 0 tests only the window itself.
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = FindClient(children[i], depth - 1);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // With a window manager its client list; without one, the root's children (their clients
    // where a manager reparented them).
    std::vector<Window> TopLevelWindows() const
    {
        std::vector<Window> windows;
        for (const unsigned long item : ReadProperty(display, root, clientList, XA_WINDOW)) {
            windows.push_back(static_cast<Window>(item));
        }
        // An empty or missing client list is taken to mean there is no window manager.
        if (!windows.empty()) return windows;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return windows;
        for (unsigned int i = 0; i < count; ++i) {
            const Window client = FindClient(children[i], kClientSearchDepth);
            // A child with no client below it within kClientSearchDepth levels is listed itself.
            windows.push_back(client != 0 ? client : children[i]);
        }
        if (children != nullptr) XFree(children);
        return windows;
    }

    bool IsMinimised(Window window) const
    {
        const std::vector<unsigned long> state = ReadProperty(display, window, wmState, wmState);
        // Either the iconic WM_STATE or the _NET_WM_STATE hidden flag counts as minimised.
        if (!state.empty() && static_cast<long>(state[0]) == kIconicState) return true;
        const std::vector<unsigned long> netState =
            ReadProperty(display, window, netWmState, XA_ATOM);
        return std::find(netState.begin(), netState.end(), hidden) != netState.end();
    }

    std::string Title(Window window) const
    {
        // The UTF-8 name is preferred; WM_NAME as STRING is Latin-1 and is widened first. An empty
        // title stays empty so that List can skip the window.
        std::string utf8 = ReadText(display, window, netWmName, utf8String);
        if (utf8.empty()) utf8 = Latin1ToUtf8(ReadText(display, window, XA_WM_NAME, XA_STRING));
        return utf8.empty() ? std::string() : text::Utf8ToCp932(utf8);
    }
};

CDesktopWindows::CDesktopWindows() = default;

// The instance Get hands out is never deleted, so this runs only for other instances.
CDesktopWindows::~CDesktopWindows()
{
    if (m_connection != nullptr && m_connection->display != nullptr) {
        XCloseDisplay(m_connection->display);
    }
    delete m_connection;
}

// Never destroyed: closing the connection at exit would end the process through Xlib's fatal
// error handler when the server went first.
CDesktopWindows& CDesktopWindows::Get()
{
    static auto* windows = new CDesktopWindows;
    return *windows;
}

bool CDesktopWindows::Open()
{
    // Once connected, the connection is kept even if DISPLAY later changes.
    if (m_connection != nullptr) return true;
    // A failed attempt is repeated only for another display name.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0' || (m_isOpenTried && m_triedName == name)) return false;
    m_isOpenTried = true;
    m_triedName = name;
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return false;
    m_connection = new SConnection;
    SConnection& c = *m_connection;
    c.display = display;
    c.root = DefaultRootWindow(display);
    // With only_if_exists False, atoms that do not exist yet are created, so reading a property a
    // window lacks simply finds nothing.
    c.clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    c.wmState = XInternAtom(display, "WM_STATE", False);
    c.netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    c.hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    c.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    c.utf8String = XInternAtom(display, "UTF8_STRING", False);
    return true;
}

bool CDesktopWindows::IsAvailable()
{
    return Open();
}

std::vector<SDesktopWindow> CDesktopWindows::List()
{
    std::vector<SDesktopWindow> windows;
    if (!Open()) return windows;
    const SConnection& c = *m_connection;
    // One trap spans every request of the walk. A window that vanishes makes its calls fail or
    // return nothing, and it is skipped.
    CErrorTrap trap(c.display);
    for (const Window window : c.TopLevelWindows()) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(c.display, window, &attributes)) continue;
        // Unmapped windows and InputOnly windows, which have no pixels to copy, are left out.
        if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
        if (c.IsMinimised(window)) continue;
        std::string title = c.Title(window);
        if (title.empty()) continue;
        windows.push_back({static_cast<DesktopWindowHandle>(window), std::move(title)});
    }
    // A window destroyed while it was being looked at may have left an entry behind.
    if (trap.HasFailed()) {
        // GetClientSize sets up its own nested trap, so each check stands alone. Windows that are
        // now unmapped or zero-sized drop out here too.
        std::erase_if(windows, [&](const SDesktopWindow& window) {
            int width = 0;
            int height = 0;
            return !GetClientSize(window.handle, width, height);
        });
    }
    return windows;
}

bool CDesktopWindows::GetClientSize(DesktopWindowHandle window, int& width, int& height)
{
    // Handle 0 means no window.
    if (window == 0 || !Open()) return false;
    Display* display = m_connection->display;
    CErrorTrap trap(display);
    XWindowAttributes attributes;
    const bool isKnown = XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    if (trap.HasFailed() || !isKnown || attributes.map_state != IsViewable) return false;
    width = attributes.width;
    height = attributes.height;
    // width and height are written before this test, so a zero-sized window leaves them set while
    // the call returns false.
    return width > 0 && height > 0;
}

bool CDesktopWindows::Capture(DesktopWindowHandle window, int width, int height, uint8_t* pixels,
                              int pitch)
{
    int currentWidth = 0;
    int currentHeight = 0;
    // The caller's buffer was sized from an earlier GetClientSize, so any change of size refuses
    // the copy.
    if (pixels == nullptr || !GetClientSize(window, currentWidth, currentHeight) ||
        currentWidth != width || currentHeight != height) {
        return false;
    }
    const SConnection& c = *m_connection;
    CErrorTrap trap(c.display);
    // XGetImage needs the rectangle on the screen: only the part of the window inside it is
    // copied.
    int x = 0;
    int y = 0;
    Window child = 0;
    XWindowAttributes rootAttributes;
    // x and y become the window's origin in root coordinates.
    if (!XTranslateCoordinates(c.display, static_cast<Window>(window), c.root, 0, 0, &x, &y,
                               &child) ||
        !XGetWindowAttributes(c.display, c.root, &rootAttributes) || trap.HasFailed()) {
        return false;
    }
    // Example: a 200-wide window at x = -50 on a 1920-wide root gives left 50 and right 200, so
    // columns 50 to 199 are read and written from target column 50. At x = 1800, right is min(200,
    // 120) = 120.
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(width, rootAttributes.width - x);
    const int bottom = std::min(height, rootAttributes.height - y);
    // A window wholly off screen copies nothing yet succeeds, leaving the target untouched.
    if (right <= left || bottom <= top) return true;
    XImage* image = XGetImage(c.display, static_cast<Window>(window), left, top,
                              static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (trap.HasFailed() || image == nullptr) {
        if (image != nullptr) XDestroyImage(image);
        return false;
    }
    const SChannel red(image->red_mask);
    const SChannel green(image->green_mask);
    const SChannel blue(image->blue_mask);
    // The usual true-colour layout is read byte by byte; any other through Xlib's pixel reader.
    const bool isBgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF;
    // isBgrx picks exactly one of the two loops. pitch is in bytes, rows are written at top + row
    // and columns start at left.
    for (int row = 0; row < image->height && isBgrx; ++row) {
        const auto* source = reinterpret_cast<const uint8_t*>(image->data) +
                             static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
        uint8_t* target = pixels + static_cast<size_t>(top + row) * static_cast<size_t>(pitch) +
                          static_cast<size_t>(left) * 4;
        for (int column = 0; column < image->width; ++column, source += 4, target += 4) {
            // In this layout memory holds blue, green, red and an unused byte per pixel, so bytes
            // 2, 1 and 0 become red, green and blue.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = 255;
        }
    }
    for (int row = 0; row < image->height && !isBgrx; ++row) {
        uint8_t* target = pixels + static_cast<size_t>(top + row) * static_cast<size_t>(pitch) +
                          static_cast<size_t>(left) * 4;
        for (int column = 0; column < image->width; ++column, target += 4) {
            // XGetPixel handles any depth and byte order, and SChannel spreads each masked channel
            // to 0 to 255.
            const unsigned long pixel = XGetPixel(image, column, row);
            target[0] = red.Read(pixel);
            target[1] = green.Read(pixel);
            target[2] = blue.Read(pixel);
            target[3] = 255;
        }
    }
    XDestroyImage(image);
    return true;
}

bool CDesktopWindows::GetCursorPosition(DesktopWindowHandle window, int& x, int& y)
{
    if (window == 0 || !Open()) return false;
    Display* display = m_connection->display;
    CErrorTrap trap(display);
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int mask = 0;
    // XQueryPointer gives the position relative to the window's origin, so x and y can be negative
    // or beyond the size. It returns False when the pointer is on another screen.
    const bool isOnScreen = XQueryPointer(display, static_cast<Window>(window), &rootReturn, &child,
                                          &rootX, &rootY, &x, &y, &mask);
    return !trap.HasFailed() && isOnScreen;
}

}  // namespace platform
