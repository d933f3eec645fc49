/*
 * Puts Windows-style windows on top of SDL. Each CWindowImp owns a CGLWindow and sits in a map
 * from SDL window id while it is open. PumpMessages drains SDL's queue, and DispatchEvent routes
 * each event by window id, turning it into kWm... messages for the receiver's WindowProc and
 * keeping the keyboard state along the way. Messages from PostMessage travel as a registered SDL
 * event type with a heap payload that dispatch frees. PostQuitMessage sets a flag that ends the
 * next pump.
 */
#include "platform/WindowImp.h"

#include "platform/KeyMapping.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct SPostedMessage {
    uint64_t wParam = 0;
    std::string text;
};

std::map<uint32_t, CWindowImp*>& OpenWindows()
{
    static std::map<uint32_t, CWindowImp*> windows;
    return windows;
}

// The flag is shared by all windows; PumpMessages clears it when it reports the quit.
bool g_isQuitPosted = false;

uint32_t PostedMessageEventType()
{
    // SDL registers the type on first use, so pushing and dispatching see the same event type.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// A size that SDL would take as "pick one".
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

}  // namespace

CWindowImp::CWindowImp()
{
    m_windowClass.style = kCsHRedraw | kCsVRedraw;
}

CWindowImp::~CWindowImp()
{
    DestroyWindowImp();
}

bool CWindowImp::CreateWindowImp()
{
    if (IsOpen()) return false;
    // The class is registered before the window exists and released again if creation fails, so
    // the count stays balanced.
    CWindowClass::Register(m_className, m_windowClass);
    m_isClassRegistered = true;
    const int width = m_width == kCwUseDefault ? kDefaultWidth : m_width;
    const int height = m_height == kCwUseDefault ? kDefaultHeight : m_height;
    // The window starts hidden; ShowWindow shows it.
    if (!m_glWindow.Create(m_title.c_str(), width, height, false)) {
        CWindowClass::Release(m_className);
        m_isClassRegistered = false;
        return false;
    }
    SDL_Window* window = m_glWindow.GetHandle();
    SDL_SetWindowResizable(window, (m_style & kWsThickFrame) != 0 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(window, (m_style & kWsCaption) != 0 ? SDL_TRUE : SDL_FALSE);
    if (m_x != kCwUseDefault && m_y != kCwUseDefault) SDL_SetWindowPosition(window, m_x, m_y);
    // A popup without a caption is the full-screen form.
    if ((m_style & kWsPopup) != 0 && (m_style & kWsCaption) == 0) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    m_keyboardState.Clear();
    m_isActive = false;
    // The window is entered in the map before kWmCreate, so events and DestroyWindowImp can
    // already find it during creation.
    OpenWindows()[SDL_GetWindowID(window)] = this;
    // A receiver that answers kWmCreate with -1 cancels creation, and the window is torn down
    // again at once.
    if (m_receiver->WindowProc(kWmCreate, 0, 0) == -1) {
        DestroyWindowImp();
        return false;
    }
    return true;
}

void CWindowImp::DestroyWindowImp()
{
    if (!IsOpen()) return;
    const uint32_t id = GetWindowId();
    if (OpenWindows().count(id) == 0) return;  // already being destroyed
    // kWmDestroy is sent while the SDL window still exists and the map still holds it.
    m_receiver->WindowProc(kWmDestroy, 0, 0);
    OpenWindows().erase(id);
    m_glWindow.Destroy();
    m_isActive = false;
    m_keyboardState.Clear();
    if (m_isClassRegistered) {
        CWindowClass::Release(m_className);
        m_isClassRegistered = false;
    }
}

int64_t CWindowImp::WindowProc(uint32_t message, uint64_t wParam, int64_t lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

int64_t CWindowImp::DefWindowProc(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // A receiver that passes kWmClose on to this method has its window destroyed.
    if (message == kWmClose) DestroyWindowImp();
    return 0;
}

bool CWindowImp::PumpMessages()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) DispatchEvent(event);
    if (g_isQuitPosted) {
        g_isQuitPosted = false;
        return false;
    }
    return true;
}

void CWindowImp::PostQuitMessage()
{
    g_isQuitPosted = true;
}

bool CWindowImp::PostMessage(uint32_t message, uint64_t wParam, const std::string& text)
{
    if (!IsOpen()) return false;
    SDL_Event event{};
    event.type = PostedMessageEventType();
    event.user.windowID = GetWindowId();
    event.user.code = static_cast<int32_t>(message);
    // The queue takes ownership of the payload, and DispatchEvent frees it.
    event.user.data1 = new SPostedMessage{wParam, text};
    // SDL_PushEvent returns 1 only when the event was queued; in any other case the payload is
    // freed here.
    if (SDL_PushEvent(&event) != 1) {
        delete static_cast<SPostedMessage*>(event.user.data1);
        return false;
    }
    return true;
}

void CWindowImp::ShowWindow()
{
    SDL_Window* window = m_glWindow.GetHandle();
    if (window == nullptr) return;
    SDL_ShowWindow(window);
    // The activation is taken from the window's focus flag right after it is shown.
    SetActive((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0);
}

void CWindowImp::SetFocus()
{
    if (m_glWindow.GetHandle() != nullptr) SDL_RaiseWindow(m_glWindow.GetHandle());
}

void CWindowImp::GetClientSize(int& width, int& height) const
{
    width = height = 0;
    if (m_glWindow.GetHandle() != nullptr)
        SDL_GetWindowSize(m_glWindow.GetHandle(), &width, &height);
}

void CWindowImp::SetWindowSize(int width, int height)
{
    if (m_glWindow.GetHandle() != nullptr) SDL_SetWindowSize(m_glWindow.GetHandle(), width, height);
}

bool CWindowImp::GetScreenSize(int& width, int& height)
{
    width = height = 0;
    // Video is started and stopped around the query, so this works with no window open. Only
    // display 0 is read.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode mode;
    const bool found = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (found) {
        width = mode.w;
        height = mode.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found;
}

void CWindowImp::InhibitScreenSaver()
{
    SDL_DisableScreenSaver();
}

uint32_t CWindowImp::GetWindowId() const
{
    return m_glWindow.GetHandle() != nullptr ? SDL_GetWindowID(m_glWindow.GetHandle()) : 0;
}

CWindowImp* CWindowImp::FindWindow(uint32_t windowId)
{
    auto found = OpenWindows().find(windowId);
    return found == OpenWindows().end() ? nullptr : found->second;
}

void CWindowImp::DispatchEvent(SDL_Event& event)
{
    if (event.type == PostedMessageEventType()) {
        // The payload is freed even when its window has closed in the meantime.
        std::unique_ptr<SPostedMessage> posted(static_cast<SPostedMessage*>(event.user.data1));
        if (CWindowImp* window = FindWindow(event.user.windowID)) {
            window->m_receiver->WindowProc(static_cast<uint32_t>(event.user.code), posted->wParam,
                                           reinterpret_cast<int64_t>(posted->text.c_str()));
        }
        return;
    }
    switch (event.type) {
        case SDL_QUIT: {
            // The system asks the program to end: every window is closed as by its close box.
            std::vector<uint32_t> ids;
            // The ids are copied first because closing a window erases it from the map while the
            // loop runs. Looking each id up again skips windows that have closed in the meantime.
            for (const auto& [id, window] : OpenWindows()) ids.push_back(id);
            for (uint32_t id : ids) {
                if (CWindowImp* window = FindWindow(id))
                    window->m_receiver->WindowProc(kWmClose, 0, 0);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (CWindowImp* window = FindWindow(event.window.windowID))
                window->HandleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (CWindowImp* window = FindWindow(event.key.windowID)) {
                window->HandleKey(event, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            if (CWindowImp* window = FindWindow(event.motion.windowID)) {
                window->m_receiver->WindowProc(kWmMouseMove, 0,
                                               MakeLParam(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (CWindowImp* window = FindWindow(event.button.windowID)) {
                window->HandleMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (CWindowImp* window = FindWindow(event.wheel.windowID)) {
                int notches = event.wheel.y;
                // A flipped wheel reports reversed values, so the sign is turned back.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches == 0) break;
                const uint64_t delta =
                    static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelDelta));
                window->m_receiver->WindowProc(kWmMouseWheel, delta << 16, 0);
            }
            break;
        case SDL_DROPBEGIN:
            if (CWindowImp* window = FindWindow(event.drop.windowID)) {
                // The list is reset at the start of each drop, so files from a drop that never
                // completed do not carry over.
                window->m_dropFiles = CDropFiles();
                window->m_isDropping = true;
            }
            break;
        case SDL_DROPFILE:
            if (CWindowImp* window = FindWindow(event.drop.windowID)) {
                // A file that arrives without a begin event still starts a fresh list.
                if (!window->m_isDropping) {
                    window->m_dropFiles = CDropFiles();
                    window->m_isDropping = true;
                }
                if (event.drop.file != nullptr) window->m_dropFiles.Add(event.drop.file);
            }
            // SDL allocates the dropped path, and it is freed whether or not a window took it.
            SDL_free(event.drop.file);
            break;
        case SDL_DROPTEXT:
            SDL_free(event.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            if (CWindowImp* window = FindWindow(event.drop.windowID)) {
                // The list is moved out and the window's list reset, so the window is ready for
                // the next drop even if the receiver starts one. The pointer in wParam is valid
                // only during the call.
                CDropFiles files = std::move(window->m_dropFiles);
                window->m_dropFiles = CDropFiles();
                window->m_isDropping = false;
                // Windows that do not accept files, and drops that yielded no files, get no
                // message.
                if (window->m_acceptsFiles && files.GetCount() != 0) {
                    window->m_receiver->WindowProc(kWmDropFiles, reinterpret_cast<uint64_t>(&files),
                                                   0);
                }
            }
            break;
        default:
            break;
    }
}

void CWindowImp::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetActive(true);
            m_receiver->WindowProc(kWmActivate, kWaActive, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetActive(false);
            m_receiver->WindowProc(kWmActivate, kWaInactive, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_receiver->WindowProc(kWmClose, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The resize event carries the new size; the maximized state is read from the window's
            // flags.
            const bool isMaximized = IsOpen() && (SDL_GetWindowFlags(m_glWindow.GetHandle()) &
                                                  SDL_WINDOW_MAXIMIZED) != 0;
            m_receiver->WindowProc(kWmSize, isMaximized ? kSizeMaximized : kSizeRestored,
                                   MakeLParam(event.window.data1, event.window.data2));
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            m_receiver->WindowProc(kWmSize, kSizeMinimized, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximize and restore events carry no size, so SendSize reads the current client
            // size.
            SendSize(kSizeMaximized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SendSize(kSizeRestored);
            break;
        default:
            break;
    }
}

void CWindowImp::SendSize(uint64_t kind)
{
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    m_receiver->WindowProc(kWmSize, kind, MakeLParam(width, height));
}

void CWindowImp::SetActive(bool isActive)
{
    m_isActive = isActive;
    // Keys released while another window had the focus would otherwise stay down.
    if (!isActive) m_keyboardState.Clear();
}

void CWindowImp::HandleKey(const SDL_Event& event, bool isDown)
{
    // Keys without a virtual-key code are ignored: no state change and no message.
    const int32_t key = MapToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
    if (key == 0) return;
    const int32_t sideKey = MapToSideVirtualKey(event.key.keysym.scancode);
    if (isDown) {
        // Auto-repeat does not flip the toggle bit; only a real press does.
        if (event.key.repeat == 0) m_keyboardState[key] ^= CInputState::kToggled;
        m_keyboardState[key] |= CInputState::kDown;
        if (sideKey != 0) m_keyboardState[sideKey] |= CInputState::kDown;
        // Repeat count 1; bit 30 tells that the key was already down.
        const int64_t lParam = 1 | (event.key.repeat != 0 ? (int64_t{1} << 30) : 0);
        m_receiver->WindowProc(kWmKeyDown, static_cast<uint64_t>(key), lParam);
        return;
    }
    if (sideKey != 0) {
        m_keyboardState[sideKey] &= static_cast<uint8_t>(~CInputState::kDown);
        // The generic code stays down while the key of the other side is held.
        const int32_t otherSide = sideKey ^ 1;
        if (!m_keyboardState.IsDown(otherSide)) {
            m_keyboardState[key] &= static_cast<uint8_t>(~CInputState::kDown);
        }
    } else {
        m_keyboardState[key] &= static_cast<uint8_t>(~CInputState::kDown);
    }
    // The key-up lParam has repeat count 1 and bits 30 and 31 set, meaning the key was down and is
    // being released.
    m_receiver->WindowProc(kWmKeyUp, static_cast<uint64_t>(key), (int64_t{3} << 30) | 1);
}

void CWindowImp::HandleMouseButton(const SDL_Event& event, bool isDown)
{
    int32_t key = 0;
    uint32_t downMessage = 0;
    uint32_t upMessage = 0;
    uint32_t doubleClickMessage = 0;
    switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            key = kVkLButton;
            downMessage = kWmLButtonDown;
            upMessage = kWmLButtonUp;
            doubleClickMessage = kWmLButtonDblClk;
            break;
        case SDL_BUTTON_RIGHT:
            key = kVkRButton;
            downMessage = kWmRButtonDown;
            upMessage = kWmRButtonUp;
            doubleClickMessage = kWmRButtonDblClk;
            break;
        case SDL_BUTTON_MIDDLE:
            key = kVkMButton;
            downMessage = kWmMButtonDown;
            upMessage = kWmMButtonUp;
            doubleClickMessage = kWmMButtonDblClk;
            break;
        default:
            // Only the left, right and middle buttons produce messages.
            return;
    }
    const int64_t position = MakeLParam(event.button.x, event.button.y);
    if (!isDown) {
        // Button state is kept in the key state under kVkLButton, kVkRButton and kVkMButton, as
        // Windows does.
        m_keyboardState[key] &= static_cast<uint8_t>(~CInputState::kDown);
        m_receiver->WindowProc(upMessage, 0, position);
        return;
    }
    m_keyboardState[key] |= CInputState::kDown;
    // Only a class that asks for double-clicks gets them; others see a second press.
    const bool isDoubleClick =
        event.button.clicks == 2 && (CWindowClass::GetStyle(m_className) & kCsDblClks) != 0;
    m_receiver->WindowProc(isDoubleClick ? doubleClickMessage : downMessage, 0, position);
}

}  // namespace platform
