// A headless OpenXR runtime for the tests and for window-mode demonstrations: the real loader
// loads it through a manifest named by XR_RUNTIME_JSON. It offers one head-mounted system with
// two views, Touch controllers, OpenGL swapchains whose images are GL textures of the caller's
// context, and poses and inputs played from the headset script named by ORRIMO_VR_SCRIPT
// (a still head at 1.6 m and no controllers without one). Frame n of the script is the n-th
// xrWaitFrame of the session. Hand tracking (XR_EXT_hand_tracking) reports the 26 joints of a
// bare hand in the shape the script gives it, its palm at the hand's last scripted pose.
#include "FakeXrInspect.h"
#include "vr/PoseScript.h"

#include <epoxy/gl.h>

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
#include <openxr/openxr_reflection.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The loader's negotiation records (the loader interface, version 1).
enum XrLoaderInterfaceStructs {
    XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
    XR_LOADER_INTERFACE_STRUCT_LOADER_INFO,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST,
    XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST,
};
// Filled by the loader. The runtime checks only structType and that the range from
// minInterfaceVersion to maxInterfaceVersion includes 1, the one interface version it speaks.
struct XrNegotiateLoaderInfo {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t minInterfaceVersion;
    uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};
// Filled by the runtime with interface version 1, its API version and GetInstanceProcAddr, through
// which the loader reaches every other entry point.
struct XrNegotiateRuntimeRequest {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

namespace {

// Advertised and accepted as an instance extension next to the OpenGL one; CreateSession takes
// either an EGL or an Xlib graphics binding.
constexpr const char* kEglExtension = "XR_MNDX_egl_enable";
constexpr const char* kTouchProfile = "/interaction_profiles/oculus/touch_controller";
constexpr const char* kHandPaths[2] = {"/user/hand/left", "/user/hand/right"};
// Each swapchain owns this many textures, handed out in turn by AcquireSwapchainImage.
constexpr uint32_t kImagesPerSwapchain = 3;
// Display times are frame counts times this, so a session's first WaitFrame predicts 11,111,111 ns
// and its second 22,222,222 ns.
constexpr XrTime kFrameNanoseconds = 11'111'111;  // 90 Hz

// Poses -------------------------------------------------------------------------------------

struct SQuat {
    // Default rotations and poses are the identity, which LocateInWorld relies on for reference
    // spaces other than VIEW.
    float x = 0, y = 0, z = 0, w = 1;
};
struct SVec {
    float x = 0, y = 0, z = 0;
};
struct SPose {
    SQuat q;
    SVec p;
};

// Hamilton product; rotating by Mul(a, b) applies b first, then a.
SQuat Mul(const SQuat& a, const SQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
SQuat Conjugate(const SQuat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// Computes q v q*, which is a pure rotation only when q has unit length.
SVec Rotate(const SQuat& q, const SVec& v)
{
    const SQuat r = Mul(Mul(q, {v.x, v.y, v.z, 0}), Conjugate(q));
    return {r.x, r.y, r.z};
}
// a ∘ b: b's pose given in a's frame, in a's parent frame.
SPose Compose(const SPose& a, const SPose& b)
{
    // With a at (0, 1.6, 0) and no rotation, and b at (0.035, 0, 0), the result lies at (0.035,
    // 1.6, 0). If a were turned 180 degrees about y, it would lie at (-0.035, 1.6, 0).
    const SVec moved = Rotate(a.q, b.p);
    return {Mul(a.q, b.q), {a.p.x + moved.x, a.p.y + moved.y, a.p.z + moved.z}};
}
SPose Invert(const SPose& a)
{
    // Compose(Invert(a), a) gives the identity for a unit-length a. Compose(Invert(base), x)
    // expresses x in base's frame, the pattern every locate function here uses.
    const SQuat inverse = Conjugate(a.q);
    const SVec p = Rotate(inverse, a.p);
    return {inverse, {-p.x, -p.y, -p.z}};
}
SPose FromScript(const vr::SScriptPose& pose)
{
    // The script stores orientations as x, y, z, w, the same order as XrQuaternionf.
    return {{pose.orientation[0], pose.orientation[1], pose.orientation[2], pose.orientation[3]},
            {pose.position[0], pose.position[1], pose.position[2]}};
}
SPose FromXr(const XrPosef& pose)
{
    return {{pose.orientation.x, pose.orientation.y, pose.orientation.z, pose.orientation.w},
            {pose.position.x, pose.position.y, pose.position.z}};
}
XrPosef ToXr(const SPose& pose)
{
    return {{pose.q.x, pose.q.y, pose.q.z, pose.q.w}, {pose.p.x, pose.p.y, pose.p.z}};
}

// Objects -----------------------------------------------------------------------------------

struct SAction {
    std::string name;
    XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
};

// An application space, whose address serves as its XrSpace handle and which SRuntime::spaces
// owns. offset is the pose given at creation, composed onto the reference or hand pose.
struct SSpace {
    enum EKind { Reference, Action } kind = Reference;
    XrReferenceSpaceType type = XR_REFERENCE_SPACE_TYPE_LOCAL;
    XrAction action = XR_NULL_HANDLE;
    XrPath hand = XR_NULL_PATH;
    SPose offset;
};

// next is the index the next acquire hands out, acquired is the held index or -1, and released is
// the last index given back, or -1 before any. EndFrame submits the released index.
struct SSwapchain {
    int32_t width = 0;
    int32_t height = 0;
    GLuint textures[kImagesPerSwapchain] = {};
    uint32_t next = 0;
    int64_t acquired = -1;
    int64_t released = -1;
};

// The whole state of the runtime in one process-wide object, serving one instance, one session and
// one action-set handle at a time.
struct SRuntime {
    bool hasInstance = false;
    vr::CPoseScript script;
    std::vector<std::string> paths;  // path n is paths[n − 1]
    // Binding paths of the Touch profile per action.
    std::map<XrAction, std::vector<XrPath>> bindings;
    std::vector<std::unique_ptr<SAction>> actions;
    // Action sets created minus those destroyed; all share the handle kActionSet.
    int actionSets = 0;
    bool areActionSetsAttached = false;
    bool hasSession = false;
    bool isRunning = false;
    // Set by GetOpenGLGraphicsRequirements; CreateSession refuses to proceed before it.
    bool isGraphicsChecked = false;
    // The state last delivered by PollEvent, except where WaitFrame moves it to STOPPING directly.
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    std::deque<XrSessionState> events;  // XR_SESSION_STATE_UNKNOWN: the profiles changed
    // Interaction profile path per hand (0 left, 1 right) last published; empty when the script
    // gives none.
    std::string profiles[2];
    // This session's WaitFrame calls so far, which is also the script frame the next WaitFrame
    // samples.
    uint64_t frame = 0;
    // These two flags keep one frame at a time in WaitFrame, BeginFrame, EndFrame order.
    bool isFrameWaited = false;
    bool isFrameBegun = false;
    // The script state sampled by the last WaitFrame, or frame 0 right after CreateInstance. Every
    // pose, input and joint query reads it, so values change only when a frame is waited.
    vr::SScriptState current;
    std::vector<std::unique_ptr<SSpace>> spaces;
    std::vector<std::unique_ptr<SSwapchain>> swapchains;
    SFakeXrFrames frames;
    // Set by the first CreateSession and kept through DestroySession and DestroyInstance, so the
    // frames stay readable until the next CreateInstance resets everything.
    bool hasFrames = false;
    // Whether the instance enabled XR_EXT_hand_tracking; CreateHandTracker refuses otherwise.
    bool hasHandTracking = false;
    int handTrackers = 0;
};

SRuntime& Runtime()
{
    // A function-local static, so the state exists from the first call of any entry point, before
    // any instance.
    static SRuntime runtime;
    return runtime;
}

// The instance, session and action set are single objects, so fixed non-zero handles stand for
// them. Spaces, swapchains, actions and hand trackers use their objects' addresses instead.
const XrInstance kInstance = reinterpret_cast<XrInstance>(uintptr_t{0x1});
const XrSession kSession = reinterpret_cast<XrSession>(uintptr_t{0x2});
const XrActionSet kActionSet = reinterpret_cast<XrActionSet>(uintptr_t{0x3});
constexpr XrSystemId kSystem = 1;

void QueueState(XrSessionState state)
{
    // Queued entries reach the application in order, one per PollEvent.
    Runtime().events.push_back(state);
}

std::string PathString(XrPath path)
{
    // Returns an empty string for XR_NULL_PATH and for numbers never handed out; PathToString
    // turns that into XR_ERROR_PATH_INVALID.
    const SRuntime& runtime = Runtime();
    if (path == XR_NULL_PATH || path > runtime.paths.size()) return {};
    return runtime.paths[path - 1];
}

int HandOf(XrPath path)
{
    // A prefix test: "/user/hand/left/input/trigger/value" and "/user/hand/left" both give 0,
    // right-hand paths give 1, anything else -1.
    const std::string text = PathString(path);
    for (int hand = 0; hand < 2; ++hand) {
        if (text.rfind(kHandPaths[hand], 0) == 0) return hand;
    }
    return -1;
}

// The script's value of the input an action is bound to on a hand; false when it has none.
bool ReadInput(XrAction action, XrPath subaction, std::array<float, 2>& value)
{
    // The first binding on the wanted hand decides, or the first on either hand when subaction is
    // XR_NULL_PATH. Its key is the text after "/input/", so "/user/hand/right/input/trigger/value"
    // reads "trigger/value". A bound input the script never set reads as zeros and still counts as
    // found, leaving the action active.
    SRuntime& runtime = Runtime();
    const auto found = runtime.bindings.find(action);
    if (found == runtime.bindings.end()) return false;
    const int wanted = subaction == XR_NULL_PATH ? -1 : HandOf(subaction);
    for (XrPath binding : found->second) {
        const int hand = HandOf(binding);
        if (hand < 0 || (wanted >= 0 && hand != wanted)) continue;
        const std::string path = PathString(binding);
        const size_t input = path.find("/input/");
        if (input == std::string::npos) continue;
        const std::string key = path.substr(input + 7);
        const auto& inputs = runtime.current.hands[hand].inputs;
        const auto valueFound = inputs.find(key);
        value = valueFound != inputs.end() ? valueFound->second : std::array<float, 2>{};
        return true;
    }
    return false;
}

SPose HeadPose()
{
    return FromScript(Runtime().current.head);
}

// A space's pose in the tracking frame, and whether it is known.
bool LocateInWorld(XrSpace handle, SPose& pose)
{
    // The handle is the address of an SSpace in SRuntime::spaces. LOCAL and STAGE spaces both sit
    // at the tracking origin, and VIEW follows the head. An action space is unknown when its hand
    // is lost, was never posed, or its path names no hand, as XR_NULL_PATH does.
    const SSpace& space = *reinterpret_cast<const SSpace*>(handle);
    SPose base;
    if (space.kind == SSpace::Reference) {
        if (space.type == XR_REFERENCE_SPACE_TYPE_VIEW) base = HeadPose();
    } else {
        const int hand = HandOf(space.hand);
        if (hand < 0 || !Runtime().current.hands[hand].isValid) return false;
        base = FromScript(Runtime().current.hands[hand].pose);
    }
    pose = Compose(base, space.offset);
    return true;
}

// Entry points ------------------------------------------------------------------------------

XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layer, uint32_t capacity,
                                                         uint32_t* count,
                                                         XrExtensionProperties* properties)
{
    // Only the runtime's own extensions are listed; no API layer is offered here.
    if (layer != nullptr) return XR_ERROR_API_LAYER_NOT_PRESENT;
    const char* names[] = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME, kEglExtension,
                           XR_EXT_HAND_TRACKING_EXTENSION_NAME};
    *count = 3;
    // The count is always reported; a zero capacity only asks for it, and a buffer of fewer than
    // three entries is refused without being written.
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 3) return XR_ERROR_SIZE_INSUFFICIENT;
    for (int i = 0; i < 3; ++i) {
        std::snprintf(properties[i].extensionName, XR_MAX_EXTENSION_NAME_SIZE, "%s", names[i]);
        properties[i].extensionVersion = 1;
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance)
{
    // A second instance is refused until DestroyInstance, and any extension outside the three
    // advertised ones fails creation.
    SRuntime& runtime = Runtime();
    if (runtime.hasInstance) return XR_ERROR_LIMIT_REACHED;
    bool hasHandTracking = false;
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        const char* name = info->enabledExtensionNames[i];
        if (std::strcmp(name, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME) != 0 &&
            std::strcmp(name, kEglExtension) != 0 &&
            std::strcmp(name, XR_EXT_HAND_TRACKING_EXTENSION_NAME) != 0) {
            return XR_ERROR_EXTENSION_NOT_PRESENT;
        }
        if (std::strcmp(name, XR_EXT_HAND_TRACKING_EXTENSION_NAME) == 0) {
            hasHandTracking = true;
        }
    }
    // The script is read and parsed into a local object before runtime state is touched, so a bad
    // script leaves the runtime as it was.
    vr::CPoseScript script;
    if (const char* path = std::getenv("ORRIMO_VR_SCRIPT"); path != nullptr && *path != 0) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // A read failure prints "cannot be read"; otherwise the parser's "line N: reason" text is
        // printed to standard error.
        if (!file || !script.Parse(text.str())) {
            std::fprintf(stderr, "headset script %s: %s\n", path,
                         file ? script.GetErrorText().c_str() : "cannot be read");
            return XR_ERROR_RUNTIME_FAILURE;
        }
    } else {
        script.Parse("head 0 1.6 0 0 0 0 1\n");
    }
    // Everything from an earlier instance, including interned paths, spaces and the frames record,
    // is discarded here.
    runtime = SRuntime();
    runtime.script = std::move(script);
    // Queries made before the first WaitFrame see frame 0 of the script.
    runtime.current = runtime.script.GetState(0);
    runtime.hasInstance = true;
    runtime.hasHandTracking = hasHandTracking;
    *instance = kInstance;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyInstance(XrInstance)
{
    // Only the instance flag, bindings and actions are dropped; other state stays until the next
    // CreateInstance replaces it.
    Runtime().hasInstance = false;
    Runtime().bindings.clear();
    Runtime().actions.clear();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetInstanceProperties(XrInstance, XrInstanceProperties* properties)
{
    properties->runtimeVersion = XR_MAKE_VERSION(1, 0, 0);
    std::snprintf(properties->runtimeName, XR_MAX_RUNTIME_NAME_SIZE, "Orrimo test runtime");
    return XR_SUCCESS;
}

// clang-format off
XrResult XRAPI_CALL ResultToString(XrInstance, XrResult value, char buffer[])
{
    // XR_LIST_ENUM_XrResult expands the macro once per XrResult enumerant, making a case that
    // stores that enumerant's name. A value outside the list prints as XR_UNKNOWN_ followed by its
    // number, such as XR_UNKNOWN_12345.
    const char* name = nullptr;
    switch (value) {
#define ORRIMO_RESULT_CASE(result, number) case result: name = #result; break;
        XR_LIST_ENUM_XrResult(ORRIMO_RESULT_CASE)
#undef ORRIMO_RESULT_CASE
        default:
            break;
    }
    if (name != nullptr) {
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", name);
    } else {
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_%d", static_cast<int>(value));
    }
    return XR_SUCCESS;
}
// clang-format on

XrResult XRAPI_CALL GetSystem(XrInstance, const XrSystemGetInfo* info, XrSystemId* system)
{
    // Only a head-mounted display is offered, and every call gets the same system id.
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) {
        return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    }
    *system = kSystem;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance, XrSystemId,
                                                    XrViewConfigurationType type, uint32_t capacity,
                                                    uint32_t* count, XrViewConfigurationView* views)
{
    // Both views take their size from the script, so "size 200 100" recommends and caps each eye
    // at 200 by 100 pixels, with one sample.
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    *count = 2;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    const vr::CPoseScript& script = Runtime().script;
    for (int i = 0; i < 2; ++i) {
        views[i].recommendedImageRectWidth = views[i].maxImageRectWidth =
            static_cast<uint32_t>(script.GetWidth());
        views[i].recommendedImageRectHeight = views[i].maxImageRectHeight =
            static_cast<uint32_t>(script.GetHeight());
        views[i].recommendedSwapchainSampleCount = views[i].maxSwapchainSampleCount = 1;
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetOpenGLGraphicsRequirements(XrInstance, XrSystemId,
                                                  XrGraphicsRequirementsOpenGLKHR* requirements)
{
    // Accepts contexts from OpenGL 3.3 to 4.6 and sets the flag CreateSession checks.
    requirements->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    Runtime().isGraphicsChecked = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateSession(XrInstance, const XrSessionCreateInfo* info, XrSession* session)
{
    SRuntime& runtime = Runtime();
    // The graphics-requirements call must come first, and only one session exists at a time.
    if (!runtime.isGraphicsChecked) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
    if (runtime.hasSession) return XR_ERROR_LIMIT_REACHED;
    // Only the first structure in info->next is examined, and it must be an EGL or Xlib OpenGL
    // binding; its contents are not read.
    const auto* binding = static_cast<const XrBaseInStructure*>(info->next);
    if (binding == nullptr || (binding->type != XR_TYPE_GRAPHICS_BINDING_EGL_MNDX &&
                               binding->type != XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR)) {
        return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    }
    runtime.hasSession = true;
    runtime.isRunning = false;
    // A new session restarts the script at frame 0 and clears the frames record, so each session
    // plays the script from its start.
    runtime.frame = 0;
    runtime.frames = {};
    runtime.hasFrames = true;
    // The state is IDLE now, but READY only arrives through PollEvent, and BeginSession requires
    // READY.
    runtime.state = XR_SESSION_STATE_IDLE;
    QueueState(XR_SESSION_STATE_IDLE);
    QueueState(XR_SESSION_STATE_READY);
    *session = kSession;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroySession(XrSession)
{
    SRuntime& runtime = Runtime();
    // Spaces and swapchains end with the session, and their handles with them. The swapchain
    // textures are deleted through GL, so the caller's context must still be current.
    runtime.hasSession = false;
    runtime.isRunning = false;
    runtime.events.clear();
    runtime.profiles[0].clear();
    runtime.profiles[1].clear();
    runtime.spaces.clear();
    for (auto& swapchain : runtime.swapchains) {
        glDeleteTextures(kImagesPerSwapchain, swapchain->textures);
    }
    runtime.swapchains.clear();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL BeginSession(XrSession, const XrSessionBeginInfo*)
{
    SRuntime& runtime = Runtime();
    // The application must have polled IDLE and READY first. SYNCHRONIZED, VISIBLE and FOCUSED are
    // then queued, each taking effect as it is polled.
    if (runtime.state != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    runtime.isRunning = true;
    QueueState(XR_SESSION_STATE_SYNCHRONIZED);
    QueueState(XR_SESSION_STATE_VISIBLE);
    QueueState(XR_SESSION_STATE_FOCUSED);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EndSession(XrSession)
{
    SRuntime& runtime = Runtime();
    // Allowed only while running; the queued IDLE and EXITING follow.
    if (!runtime.isRunning) return XR_ERROR_SESSION_NOT_RUNNING;
    runtime.isRunning = false;
    QueueState(XR_SESSION_STATE_IDLE);
    QueueState(XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL RequestExitSession(XrSession)
{
    // Queues STOPPING, which the application answers with EndSession.
    if (!Runtime().isRunning) return XR_ERROR_SESSION_NOT_RUNNING;
    QueueState(XR_SESSION_STATE_STOPPING);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL PollEvent(XrInstance, XrEventDataBuffer* buffer)
{
    SRuntime& runtime = Runtime();
    // Delivers one queued entry per call. An UNKNOWN marker becomes an interaction-profile-changed
    // event and leaves the state alone. Any other entry becomes a state change stamped with frame
    // count times frame length, and it becomes runtime.state only now, so the session advances at
    // the pace the application polls.
    if (runtime.events.empty()) return XR_EVENT_UNAVAILABLE;
    if (runtime.events.front() == XR_SESSION_STATE_UNKNOWN) {
        runtime.events.pop_front();
        auto* profile = reinterpret_cast<XrEventDataInteractionProfileChanged*>(buffer);
        *profile = {XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED};
        profile->session = kSession;
        return XR_SUCCESS;
    }
    auto* changed = reinterpret_cast<XrEventDataSessionStateChanged*>(buffer);
    *changed = {XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED};
    changed->session = kSession;
    changed->state = runtime.events.front();
    changed->time = static_cast<XrTime>(runtime.frame) * kFrameNanoseconds;
    runtime.state = changed->state;
    runtime.events.pop_front();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL StringToPath(XrInstance, const char* text, XrPath* path)
{
    // Interns paths: a known text gets its earlier number and a new one gets the next, so the
    // first path is 1 and XR_NULL_PATH (0) is never handed out. Any text starting with '/' is
    // accepted, and the search is linear.
    if (text == nullptr || text[0] != '/') return XR_ERROR_PATH_FORMAT_INVALID;
    auto& paths = Runtime().paths;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] == text) {
            *path = i + 1;
            return XR_SUCCESS;
        }
    }
    paths.emplace_back(text);
    *path = paths.size();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL PathToString(XrInstance, XrPath path, uint32_t capacity, uint32_t* count,
                                 char* buffer)
{
    const std::string text = PathString(path);
    if (text.empty()) return XR_ERROR_PATH_INVALID;
    *count = static_cast<uint32_t>(text.size() + 1);
    // The count includes the terminating zero, so "/user/hand/left" needs 16 bytes.
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < *count) return XR_ERROR_SIZE_INSUFFICIENT;
    std::memcpy(buffer, text.c_str(), *count);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession, XrPath hand,
                                                 XrInteractionProfileState* state)
{
    SRuntime& runtime = Runtime();
    // Profiles are reported only after action sets are attached, and only for the two hand paths.
    // A hand with no scripted profile reports XR_NULL_PATH. The profile text is interned here.
    if (!runtime.areActionSetsAttached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const std::string handPath = PathString(hand);
    const int index = handPath == "/user/hand/left" ? 0 : handPath == "/user/hand/right" ? 1 : -1;
    if (index < 0) return XR_ERROR_PATH_UNSUPPORTED;
    state->interactionProfile = XR_NULL_PATH;
    if (runtime.profiles[index].empty()) return XR_SUCCESS;
    return StringToPath(kInstance, runtime.profiles[index].c_str(), &state->interactionProfile);
}

XrResult XRAPI_CALL CreateReferenceSpace(XrSession, const XrReferenceSpaceCreateInfo* info,
                                         XrSpace* space)
{
    // The space belongs to SRuntime::spaces until DestroySpace or DestroySession, and its handle
    // is its address.
    if (info->referenceSpaceType != XR_REFERENCE_SPACE_TYPE_VIEW &&
        info->referenceSpaceType != XR_REFERENCE_SPACE_TYPE_LOCAL &&
        info->referenceSpaceType != XR_REFERENCE_SPACE_TYPE_STAGE) {
        return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    }
    auto created = std::make_unique<SSpace>();
    created->type = info->referenceSpaceType;
    created->offset = FromXr(info->poseInReferenceSpace);
    *space = reinterpret_cast<XrSpace>(created.get());
    Runtime().spaces.push_back(std::move(created));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateActionSpace(XrSession, const XrActionSpaceCreateInfo* info,
                                      XrSpace* space)
{
    // The action is stored but not consulted when locating; only the subaction path's hand pose
    // and the offset place the space.
    auto created = std::make_unique<SSpace>();
    created->kind = SSpace::Action;
    created->action = info->action;
    created->hand = info->subactionPath;
    created->offset = FromXr(info->poseInActionSpace);
    *space = reinterpret_cast<XrSpace>(created.get());
    Runtime().spaces.push_back(std::move(created));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroySpace(XrSpace space)
{
    auto& spaces = Runtime().spaces;
    for (auto i = spaces.begin(); i != spaces.end(); ++i) {
        if (reinterpret_cast<XrSpace>(i->get()) == space) {
            spaces.erase(i);
            return XR_SUCCESS;
        }
    }
    // A handle that matches no space gives XR_ERROR_HANDLE_INVALID.
    return XR_ERROR_HANDLE_INVALID;
}

XrResult XRAPI_CALL LocateSpace(XrSpace space, XrSpace base, XrTime, XrSpaceLocation* location)
{
    // Expresses space in base's frame as Invert(base) composed with space. A VIEW space over a
    // LOCAL base with the head at (0, 1.6, 0) yields (0, 1.6, 0). If either pose is unknown, the
    // call still succeeds with every flag clear and the pose unwritten.
    SPose world, baseWorld;
    location->locationFlags = 0;
    if (!LocateInWorld(space, world) || !LocateInWorld(base, baseWorld)) return XR_SUCCESS;
    location->pose = ToXr(Compose(Invert(baseWorld), world));
    location->locationFlags =
        XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
        XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL LocateViews(XrSession, const XrViewLocateInfo* info, XrViewState* state,
                                uint32_t capacity, uint32_t* count, XrView* views)
{
    *count = 2;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    const vr::CPoseScript& script = Runtime().script;
    // Eyes sit on the head's x axis, half the eye distance to each side, so ipd 0.07 puts them at
    // -0.035 and +0.035. When info->space cannot be located, baseWorld keeps its identity default
    // and the views come out in the tracking frame. The display time is ignored, so views show the
    // last waited frame.
    SPose baseWorld;
    LocateInWorld(info->space, baseWorld);
    const SPose head = Compose(Invert(baseWorld), HeadPose());
    const auto& degrees = script.GetFieldOfView();
    constexpr float kRadian = 3.14159265358979f / 180.0f;
    for (int eye = 0; eye < 2; ++eye) {
        const float side = (eye == 0 ? -0.5f : 0.5f) * script.GetEyeDistance();
        views[eye].pose = ToXr(Compose(head, {{}, {side, 0.0f, 0.0f}}));
        // The right eye mirrors the left one's field of view.
        const float left = degrees[eye == 0 ? 0 : 1] * kRadian;
        const float right = degrees[eye == 0 ? 1 : 0] * kRadian;
        views[eye].fov = {-left, right, degrees[2] * kRadian, -degrees[3] * kRadian};
    }
    state->viewStateFlags = XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT |
                            XR_VIEW_STATE_POSITION_TRACKED_BIT |
                            XR_VIEW_STATE_ORIENTATION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession, uint32_t capacity, uint32_t* count,
                                              int64_t* formats)
{
    // Listed in this order; CreateSwapchain accepts only these two formats.
    const int64_t offered[] = {GL_SRGB8_ALPHA8, GL_RGBA8};
    *count = 2;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    formats[0] = offered[0];
    formats[1] = offered[1];
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateSwapchain(XrSession, const XrSwapchainCreateInfo* info,
                                    XrSwapchain* swapchain)
{
    // Only single-layer, single-face images of a listed format and non-zero size are made. The
    // three textures get immutable storage from the caller's current GL context.
    if (info->format != GL_RGBA8 && info->format != GL_SRGB8_ALPHA8) {
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    }
    if (info->width == 0 || info->height == 0 || info->arraySize != 1 || info->faceCount != 1) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    auto created = std::make_unique<SSwapchain>();
    created->width = static_cast<int32_t>(info->width);
    created->height = static_cast<int32_t>(info->height);
    glCreateTextures(GL_TEXTURE_2D, kImagesPerSwapchain, created->textures);
    for (GLuint texture : created->textures) {
        glTextureStorage2D(texture, 1, static_cast<GLenum>(info->format), created->width,
                           created->height);
    }
    *swapchain = reinterpret_cast<XrSwapchain>(created.get());
    Runtime().swapchains.push_back(std::move(created));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroySwapchain(XrSwapchain handle)
{
    // The textures are deleted along with the swapchain, again through the current GL context.
    auto& swapchains = Runtime().swapchains;
    for (auto i = swapchains.begin(); i != swapchains.end(); ++i) {
        if (reinterpret_cast<XrSwapchain>(i->get()) == handle) {
            glDeleteTextures(kImagesPerSwapchain, (*i)->textures);
            swapchains.erase(i);
            return XR_SUCCESS;
        }
    }
    return XR_ERROR_HANDLE_INVALID;
}

XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain handle, uint32_t capacity, uint32_t* count,
                                             XrSwapchainImageBaseHeader* images)
{
    // The images array is written as XrSwapchainImageOpenGLKHR, so the caller must pass that type;
    // each image is a GL texture name.
    const auto& swapchain = *reinterpret_cast<const SSwapchain*>(handle);
    *count = kImagesPerSwapchain;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < kImagesPerSwapchain) return XR_ERROR_SIZE_INSUFFICIENT;
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    for (uint32_t i = 0; i < kImagesPerSwapchain; ++i) gl[i].image = swapchain.textures[i];
    return XR_SUCCESS;
}

XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain handle, const XrSwapchainImageAcquireInfo*,
                                          uint32_t* index)
{
    auto& swapchain = *reinterpret_cast<SSwapchain*>(handle);
    // Only one image may be held at a time; indices go round 0, 1, 2, 0.
    if (swapchain.acquired >= 0) return XR_ERROR_CALL_ORDER_INVALID;
    swapchain.acquired = swapchain.next;
    *index = swapchain.next;
    swapchain.next = (swapchain.next + 1) % kImagesPerSwapchain;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain handle, const XrSwapchainImageWaitInfo*)
{
    // Never blocks; it only checks that an image is held.
    return reinterpret_cast<SSwapchain*>(handle)->acquired >= 0 ? XR_SUCCESS
                                                                : XR_ERROR_CALL_ORDER_INVALID;
}

XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain handle, const XrSwapchainImageReleaseInfo*)
{
    auto& swapchain = *reinterpret_cast<SSwapchain*>(handle);
    // EndFrame reads the released index to learn which texture each view submitted.
    if (swapchain.acquired < 0) return XR_ERROR_CALL_ORDER_INVALID;
    swapchain.released = swapchain.acquired;
    swapchain.acquired = -1;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL WaitFrame(XrSession, const XrFrameWaitInfo*, XrFrameState* state)
{
    SRuntime& runtime = Runtime();
    if (!runtime.isRunning) return XR_ERROR_SESSION_NOT_RUNNING;
    // The script is sampled at the count before it grows, so a session's first WaitFrame plays
    // frame 0 and predicts one frame period, 11,111,111 ns.
    runtime.current = runtime.script.GetState(runtime.frame);
    // A change in either hand's profile queues one marker. PollEvent turns it into a
    // profile-changed event, and GetCurrentInteractionProfile then reports the new paths.
    if (runtime.current.hands[0].profile != runtime.profiles[0] ||
        runtime.current.hands[1].profile != runtime.profiles[1]) {
        runtime.profiles[0] = runtime.current.hands[0].profile;
        runtime.profiles[1] = runtime.current.hands[1].profile;
        QueueState(XR_SESSION_STATE_UNKNOWN);
    }
    if (runtime.current.isExitRequested && runtime.state == XR_SESSION_STATE_FOCUSED) {
        // Once: the session then stops.
        QueueState(XR_SESSION_STATE_VISIBLE);
        QueueState(XR_SESSION_STATE_SYNCHRONIZED);
        QueueState(XR_SESSION_STATE_STOPPING);
        // Setting STOPPING before the queued events are polled keeps this branch from firing on
        // later frames and makes this frame's shouldRender false.
        runtime.state = XR_SESSION_STATE_STOPPING;
    }
    state->predictedDisplayTime = static_cast<XrTime>(runtime.frame + 1) * kFrameNanoseconds;
    state->predictedDisplayPeriod = kFrameNanoseconds;
    // Rendering is asked for only in VISIBLE and FOCUSED, as last set.
    state->shouldRender =
        runtime.state == XR_SESSION_STATE_VISIBLE || runtime.state == XR_SESSION_STATE_FOCUSED
            ? XR_TRUE
            : XR_FALSE;
    ++runtime.frame;
    runtime.frames.waited = runtime.frame;
    runtime.isFrameWaited = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL BeginFrame(XrSession, const XrFrameBeginInfo*)
{
    SRuntime& runtime = Runtime();
    // A second BeginFrame without a new WaitFrame is refused, as is EndFrame without BeginFrame.
    if (!runtime.isFrameWaited) return XR_ERROR_CALL_ORDER_INVALID;
    runtime.isFrameWaited = false;
    runtime.isFrameBegun = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EndFrame(XrSession, const XrFrameEndInfo* info)
{
    SRuntime& runtime = Runtime();
    if (!runtime.isFrameBegun) return XR_ERROR_CALL_ORDER_INVALID;
    runtime.isFrameBegun = false;
    // The end is counted before layers are checked. A frame refused for a bad layer still counts
    // as ended, and a frame with no layers counts as ended but not projected.
    ++runtime.frames.ended;
    for (uint32_t i = 0; i < info->layerCount; ++i) {
        // Every layer must be a two-view projection whose views name a swapchain with a released
        // image; the frames record keeps the last such layer's views.
        if (info->layers[i]->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
            return XR_ERROR_LAYER_INVALID;
        }
        const auto* layer = reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]);
        if (layer->viewCount != 2) return XR_ERROR_VALIDATION_FAILURE;
        for (int eye = 0; eye < 2; ++eye) {
            const XrCompositionLayerProjectionView& view = layer->views[eye];
            const auto* swapchain = reinterpret_cast<const SSwapchain*>(view.subImage.swapchain);
            if (swapchain == nullptr || swapchain->released < 0) return XR_ERROR_LAYER_INVALID;
            SFakeXrView& seen = runtime.frames.views[eye];
            // The recorded texture is the one the swapchain released last, and the image
            // rectangle's extent gives its size.
            seen.texture = swapchain->textures[swapchain->released];
            seen.width = view.subImage.imageRect.extent.width;
            seen.height = view.subImage.imageRect.extent.height;
            const float angles[4] = {view.fov.angleLeft, view.fov.angleRight, view.fov.angleUp,
                                     view.fov.angleDown};
            std::memcpy(seen.fovAngles, angles, sizeof(angles));
            const float position[3] = {view.pose.position.x, view.pose.position.y,
                                       view.pose.position.z};
            std::memcpy(seen.position, position, sizeof(position));
            const float orientation[4] = {view.pose.orientation.x, view.pose.orientation.y,
                                          view.pose.orientation.z, view.pose.orientation.w};
            std::memcpy(seen.orientation, orientation, sizeof(orientation));
        }
        ++runtime.frames.projected;
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateActionSet(XrInstance, const XrActionSetCreateInfo*,
                                    XrActionSet* actionSet)
{
    // Every action set gets the same handle; only the count tells them apart.
    ++Runtime().actionSets;
    *actionSet = kActionSet;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyActionSet(XrActionSet)
{
    --Runtime().actionSets;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateAction(XrActionSet, const XrActionCreateInfo* info, XrAction* action)
{
    // Actions cannot be added once action sets are attached. Each action belongs to
    // SRuntime::actions until DestroyInstance, and its handle is its address.
    if (Runtime().areActionSetsAttached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    auto created = std::make_unique<SAction>();
    created->name = info->actionName;
    created->type = info->actionType;
    *action = reinterpret_cast<XrAction>(created.get());
    Runtime().actions.push_back(std::move(created));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyAction(XrAction)
{
    // Actions are freed with the instance, not here.
    return XR_SUCCESS;
}

XrResult XRAPI_CALL
SuggestInteractionProfileBindings(XrInstance, const XrInteractionProfileSuggestedBinding* suggested)
{
    const std::string profile = PathString(suggested->interactionProfile);
    // A profile path must begin with /interaction_profiles/, or the suggestion fails with
    // XR_ERROR_PATH_UNSUPPORTED.
    if (profile.rfind("/interaction_profiles/", 0) != 0) return XR_ERROR_PATH_UNSUPPORTED;
    // The controllers of this runtime are Touch controllers; other profiles are accepted and
    // never used.
    if (profile != kTouchProfile) return XR_SUCCESS;
    SRuntime& runtime = Runtime();
    // Each suggestion for kTouchProfile replaces all earlier ones. An action bound to several
    // paths keeps them in the given order, which ReadInput searches.
    runtime.bindings.clear();
    for (uint32_t i = 0; i < suggested->countSuggestedBindings; ++i) {
        const XrActionSuggestedBinding& binding = suggested->suggestedBindings[i];
        runtime.bindings[binding.action].push_back(binding.binding);
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL AttachSessionActionSets(XrSession, const XrSessionActionSetsAttachInfo*)
{
    // Attaching happens once, until the next CreateInstance resets the flag; CreateAction and
    // GetCurrentInteractionProfile depend on it.
    if (Runtime().areActionSetsAttached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    Runtime().areActionSetsAttached = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL SyncActions(XrSession, const XrActionsSyncInfo*)
{
    const SRuntime& runtime = Runtime();
    if (!runtime.areActionSetsAttached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    // XR_SESSION_NOT_FOCUSED is a success code, so syncing outside FOCUSED does not fail; the
    // action-state functions read the script either way.
    return runtime.state == XR_SESSION_STATE_FOCUSED ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

XrResult XRAPI_CALL GetActionStateBoolean(XrSession, const XrActionStateGetInfo* info,
                                          XrActionStateBoolean* state)
{
    std::array<float, 2> value{};
    state->isActive = ReadInput(info->action, info->subactionPath, value) ? XR_TRUE : XR_FALSE;
    // A boolean is on above 0.5: a trigger of 0.8 or a click of 1 reads true, and 0.5 reads false.
    state->currentState = value[0] > 0.5f ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetActionStateFloat(XrSession, const XrActionStateGetInfo* info,
                                        XrActionStateFloat* state)
{
    std::array<float, 2> value{};
    state->isActive = ReadInput(info->action, info->subactionPath, value) ? XR_TRUE : XR_FALSE;
    state->currentState = value[0];
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetActionStateVector2f(XrSession, const XrActionStateGetInfo* info,
                                           XrActionStateVector2f* state)
{
    std::array<float, 2> value{};
    state->isActive = ReadInput(info->action, info->subactionPath, value) ? XR_TRUE : XR_FALSE;
    state->currentState = {value[0], value[1]};
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetActionStatePose(XrSession, const XrActionStateGetInfo* info,
                                       XrActionStatePose* state)
{
    // A pose action is active whenever it has any binding, whatever hand is asked or whether that
    // hand is tracked; LocateSpace reports tracking.
    state->isActive = Runtime().bindings.count(info->action) != 0 ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

// Hand tracking ----------------------------------------------------------------------------

struct SHandTracker {
    // 0 for the left hand and 1 for the right, matching the script state's hands.
    int hand = 0;
};

// At 90 degrees the result is about (-0.7071, 0, 0, 0.7071); at 0 it is the identity.
SQuat TurnDown(float angle)
{
    // About +x by −angle: −z (along the finger) turns towards −y (the palm's side).
    return {std::sin(-angle * 0.5f), 0.0f, 0.0f, std::cos(-angle * 0.5f)};
}

// The 26 joints of a right hand in the palm's frame (palm down, fingers along −z), in the
// runtime's order; the left hand is its mirror image. A curled finger's last three bones turn
// down by 60, 120 and 170 degrees.
std::vector<SPose> HandJoints(const std::string& shape, int hand)
{
    constexpr float kDegree = 3.14159265358979f / 180.0f;
    // Joints not set below keep the identity pose. The palm joint, first in the runtime's order,
    // therefore sits at the origin of the palm's frame, which is the hand's scripted pose.
    std::vector<SPose> joints(XR_HAND_JOINT_COUNT_EXT);
    // The wrist lies 5 cm behind the palm, on the side away from the fingers.
    joints[XR_HAND_JOINT_WRIST_EXT].p = {0.0f, 0.0f, 0.05f};
    const SVec thumb[4] = {{-0.025f, 0.0f, 0.03f},
                           {-0.04f, 0.0f, 0.0f},
                           {-0.05f, 0.0f, -0.03f},
                           {-0.055f, 0.0f, -0.05f}};
    for (int j = 0; j < 4; ++j) joints[XR_HAND_JOINT_THUMB_METACARPAL_EXT + j].p = thumb[j];
    const float lengths[3] = {0.04f, 0.025f, 0.02f};
    const float curled[3] = {60.0f * kDegree, 120.0f * kDegree, 170.0f * kDegree};
    for (int f = 0; f < 4; ++f) {
        // Each finger has five consecutive joints, metacarpal to tip, so each finger starts five
        // indices after the one before; f 0 to 3 are index to little.
        const int first = XR_HAND_JOINT_INDEX_METACARPAL_EXT + 5 * f;
        // Only fist and point curl fingers. Point keeps the index finger straight, and open leaves
        // every finger straight.
        const bool isCurled = shape == "fist" || (shape == "point" && f > 0);
        // Fingers are 1 cm apart in x, from -0.015 for the index finger to 0.015 for the little
        // finger.
        const float x = -0.015f + 0.01f * static_cast<float>(f);
        joints[first].p = {x, 0.0f, 0.03f};
        SVec at{x, 0.0f, -0.04f};
        joints[first + 1].p = at;
        // Bone b runs from joint first+1+b to first+2+b. Straight, the tip ends at z = -0.04 -
        // 0.04 - 0.025 - 0.02 = -0.125. Curled, the first bone drops 0.04 sin 60 degrees, about
        // 0.035, in y and advances 0.02 in z. Each joint takes the angle of the bone leaving it,
        // and the tip that of the last bone, because the next pass overwrites the end joint's
        // orientation.
        for (int b = 0; b < 3; ++b) {
            const float angle = isCurled ? curled[b] : 0.0f;
            joints[first + 1 + b].q = TurnDown(angle);
            at = {at.x, at.y - lengths[b] * std::sin(angle), at.z - lengths[b] * std::cos(angle)};
            joints[first + 2 + b].p = at;
            joints[first + 2 + b].q = TurnDown(angle);
        }
    }
    // Mirroring across the x = 0 plane negates x in positions and the y and z parts of rotations;
    // TurnDown's rotations about x pass through unchanged.
    if (hand == 0) {
        for (SPose& joint : joints) {
            joint.p.x = -joint.p.x;
            joint.q = {joint.q.x, -joint.q.y, -joint.q.z, joint.q.w};
        }
    }
    return joints;
}

XrResult XRAPI_CALL CreateHandTracker(XrSession, const XrHandTrackerCreateInfoEXT* info,
                                      XrHandTrackerEXT* tracker)
{
    // Needs XR_EXT_hand_tracking enabled at CreateInstance, a left or right hand, and the default
    // joint set.
    if (!Runtime().hasHandTracking) return XR_ERROR_FUNCTION_UNSUPPORTED;
    if (info->hand != XR_HAND_LEFT_EXT && info->hand != XR_HAND_RIGHT_EXT) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    if (info->handJointSet != XR_HAND_JOINT_SET_DEFAULT_EXT) return XR_ERROR_VALIDATION_FAILURE;
    // The tracker is heap-allocated and its address is the handle; DestroyHandTracker frees it.
    auto* created = new SHandTracker{info->hand == XR_HAND_LEFT_EXT ? 0 : 1};
    ++Runtime().handTrackers;
    *tracker = reinterpret_cast<XrHandTrackerEXT>(created);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyHandTracker(XrHandTrackerEXT tracker)
{
    delete reinterpret_cast<SHandTracker*>(tracker);
    --Runtime().handTrackers;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL LocateHandJoints(XrHandTrackerEXT tracker,
                                     const XrHandJointsLocateInfoEXT* info,
                                     XrHandJointLocationsEXT* locations)
{
    // The caller must ask for all the joints at once.
    if (locations->jointCount != XR_HAND_JOINT_COUNT_EXT) return XR_ERROR_VALIDATION_FAILURE;
    const int hand = reinterpret_cast<const SHandTracker*>(tracker)->hand;
    const vr::SScriptHand& scripted = Runtime().current.hands[hand];
    SPose baseWorld;
    // A lost controller does not deactivate the hand. Only an empty shape or an unlocatable base
    // space does, and then every joint's flags are cleared.
    locations->isActive = !scripted.joints.empty() && LocateInWorld(info->baseSpace, baseWorld);
    if (!locations->isActive) {
        for (uint32_t j = 0; j < locations->jointCount; ++j) {
            locations->jointLocations[j].locationFlags = 0;
        }
        return XR_SUCCESS;
    }
    // Each joint ends up as Invert(base), then palm, then joint composed, so over a LOCAL base the
    // palm joint lands exactly on the scripted hand pose.
    const SPose palm = Compose(Invert(baseWorld), FromScript(scripted.pose));
    const std::vector<SPose> joints = HandJoints(scripted.joints, hand);
    for (uint32_t j = 0; j < locations->jointCount; ++j) {
        XrHandJointLocationEXT& location = locations->jointLocations[j];
        location.pose = ToXr(Compose(palm, joints[j]));
        // Every joint gets a 1 cm radius.
        location.radius = 0.01f;
        location.locationFlags =
            XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
            XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance, const char* name, PFN_xrVoidFunction* function)
{
    // Built on the first call. The instance argument is ignored, so the loader can look functions
    // up before any instance exists.
    static const std::map<std::string, PFN_xrVoidFunction> kFunctions = {
#define ORRIMO_ENTRY(name, function) {name, reinterpret_cast<PFN_xrVoidFunction>(&function)}
        ORRIMO_ENTRY("xrGetInstanceProcAddr", GetInstanceProcAddr),
        ORRIMO_ENTRY("xrEnumerateInstanceExtensionProperties",
                     EnumerateInstanceExtensionProperties),
        ORRIMO_ENTRY("xrCreateInstance", CreateInstance),
        ORRIMO_ENTRY("xrDestroyInstance", DestroyInstance),
        ORRIMO_ENTRY("xrGetInstanceProperties", GetInstanceProperties),
        ORRIMO_ENTRY("xrResultToString", ResultToString),
        ORRIMO_ENTRY("xrGetSystem", GetSystem),
        ORRIMO_ENTRY("xrEnumerateViewConfigurationViews", EnumerateViewConfigurationViews),
        ORRIMO_ENTRY("xrGetOpenGLGraphicsRequirementsKHR", GetOpenGLGraphicsRequirements),
        ORRIMO_ENTRY("xrCreateSession", CreateSession),
        ORRIMO_ENTRY("xrDestroySession", DestroySession),
        ORRIMO_ENTRY("xrBeginSession", BeginSession),
        ORRIMO_ENTRY("xrEndSession", EndSession),
        ORRIMO_ENTRY("xrRequestExitSession", RequestExitSession),
        ORRIMO_ENTRY("xrPollEvent", PollEvent),
        ORRIMO_ENTRY("xrStringToPath", StringToPath),
        ORRIMO_ENTRY("xrPathToString", PathToString),
        ORRIMO_ENTRY("xrGetCurrentInteractionProfile", GetCurrentInteractionProfile),
        ORRIMO_ENTRY("xrCreateReferenceSpace", CreateReferenceSpace),
        ORRIMO_ENTRY("xrCreateActionSpace", CreateActionSpace),
        ORRIMO_ENTRY("xrDestroySpace", DestroySpace),
        ORRIMO_ENTRY("xrLocateSpace", LocateSpace),
        ORRIMO_ENTRY("xrLocateViews", LocateViews),
        ORRIMO_ENTRY("xrEnumerateSwapchainFormats", EnumerateSwapchainFormats),
        ORRIMO_ENTRY("xrCreateSwapchain", CreateSwapchain),
        ORRIMO_ENTRY("xrDestroySwapchain", DestroySwapchain),
        ORRIMO_ENTRY("xrEnumerateSwapchainImages", EnumerateSwapchainImages),
        ORRIMO_ENTRY("xrAcquireSwapchainImage", AcquireSwapchainImage),
        ORRIMO_ENTRY("xrWaitSwapchainImage", WaitSwapchainImage),
        ORRIMO_ENTRY("xrReleaseSwapchainImage", ReleaseSwapchainImage),
        ORRIMO_ENTRY("xrWaitFrame", WaitFrame),
        ORRIMO_ENTRY("xrBeginFrame", BeginFrame),
        ORRIMO_ENTRY("xrEndFrame", EndFrame),
        ORRIMO_ENTRY("xrCreateActionSet", CreateActionSet),
        ORRIMO_ENTRY("xrDestroyActionSet", DestroyActionSet),
        ORRIMO_ENTRY("xrCreateAction", CreateAction),
        ORRIMO_ENTRY("xrDestroyAction", DestroyAction),
        ORRIMO_ENTRY("xrSuggestInteractionProfileBindings", SuggestInteractionProfileBindings),
        ORRIMO_ENTRY("xrAttachSessionActionSets", AttachSessionActionSets),
        ORRIMO_ENTRY("xrSyncActions", SyncActions),
        ORRIMO_ENTRY("xrGetActionStateBoolean", GetActionStateBoolean),
        ORRIMO_ENTRY("xrGetActionStateFloat", GetActionStateFloat),
        ORRIMO_ENTRY("xrGetActionStateVector2f", GetActionStateVector2f),
        ORRIMO_ENTRY("xrGetActionStatePose", GetActionStatePose),
        ORRIMO_ENTRY("xrCreateHandTrackerEXT", CreateHandTracker),
        ORRIMO_ENTRY("xrDestroyHandTrackerEXT", DestroyHandTracker),
        ORRIMO_ENTRY("xrLocateHandJointsEXT", LocateHandJoints),
#undef ORRIMO_ENTRY
    };
    const auto found = kFunctions.find(name);
    // A name missing from the table comes back as a null pointer with
    // XR_ERROR_FUNCTION_UNSUPPORTED.
    if (found == kFunctions.end()) {
        *function = nullptr;
        return XR_ERROR_FUNCTION_UNSUPPORTED;
    }
    *function = found->second;
    return XR_SUCCESS;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) XrResult xrNegotiateLoaderRuntimeInterface(
    const XrNegotiateLoaderInfo* loaderInfo, XrNegotiateRuntimeRequest* request)
{
    // The request is answered only when both structure types match and the loader's interface
    // range covers version 1. The runtime then reports interface 1, the API version of the headers
    // it was built with, and GetInstanceProcAddr.
    if (loaderInfo == nullptr || request == nullptr ||
        loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        request->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST ||
        loaderInfo->minInterfaceVersion > 1 || loaderInfo->maxInterfaceVersion < 1) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    request->runtimeInterfaceVersion = 1;
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = &GetInstanceProcAddr;
    return XR_SUCCESS;
}

__attribute__((visibility("default"))) bool orrimoFakeXrGetFrames(SFakeXrFrames* frames)
{
    // Found by name from the test side. It copies the frames record and returns false until a
    // session has been created since the last CreateInstance.
    if (!Runtime().hasFrames) return false;
    *frames = Runtime().frames;
    return true;
}

}  // extern "C"
