/*
 * Drives one OpenXR instance and session for the headset devices. CreateInstance picks the
 * extensions, the system and the stereo views. CreateSession then builds the session on the
 * current GL context, with the head and base spaces, the eye swapchains, the controller actions
 * and optional hand trackers. Each frame, BeginFrame polls events, waits for and begins the
 * runtime's frame, and caches head, eye, controller and hand poses at the predicted display time;
 * EndFrame copies the eye textures into the swapchains and ends that frame. All runtime handles
 * live in SHandles, which Destroy releases and resets in one place.
 */
#include "vr/XrSession.h"

#include "foundation/Trace.h"
#include "vr/XrGraphicsBinding.h"

#include <epoxy/gl.h>

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vr {

namespace {

// The EGL binding's extension (its header part needs the EGL headers).
constexpr const char* kEglExtension = "XR_MNDX_egl_enable";
// Two views, left then right; they are enumerated, located and begun with this one type.
constexpr XrViewConfigurationType kStereo = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
// Index 0 is the left hand and 1 the right, as in every per-hand array here.
constexpr const char* kHandPaths[CXrSession::kHandCount] = {"/user/hand/left", "/user/hand/right"};

SXrPose ToPose(const XrPosef& pose)
{
    // Copies the values field by field, with no change of handedness; ToRendererPosition does
    // that.
    return {{pose.position.x, pose.position.y, pose.position.z},
            {pose.orientation.x, pose.orientation.y, pose.orientation.z, pose.orientation.w}};
}

XrPosef IdentityPose()
{
    // A zeroed pose has w = 0, which is no rotation at all; setting w = 1 makes the identity.
    XrPosef pose{};
    pose.orientation.w = 1.0f;
    return pose;
}

// The result's name, which needs no instance (the runtime may be the missing part).
// clang-format off
std::string ResultName(int64_t result)
{
    // The reflection header's list expands into one case per result code it knows; any other code,
    // e.g. one from a newer runtime, is printed as its number.
    switch (result) {
#define ORRIMO_RESULT_NAME(name, value) case value: return #name;
        XR_LIST_ENUM_XrResult(ORRIMO_RESULT_NAME)
#undef ORRIMO_RESULT_NAME
        default:
            return std::to_string(result);
    }
}
// clang-format on

bool IsPoseValid(XrSpaceLocationFlags flags)
{
    // Position and orientation must both be flagged valid; a pose with only an orientation counts
    // as lost.
    return (flags & XR_SPACE_LOCATION_POSITION_VALID_BIT) != 0 &&
           (flags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) != 0;
}

}  // namespace

// Kept private to this file, so the header needs no OpenXR types; the constructor builds it and
// Destroy resets it to these defaults.
struct CXrSession::SHandles {
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrSession session = XR_NULL_HANDLE;
    XrSpace baseSpace = XR_NULL_HANDLE;
    XrSpace headSpace = XR_NULL_HANDLE;
    XrPosef basePose = IdentityPose();  // the recentred origin in the runtime's space
    // CreateInstance fills these with each eye's recommended image size; swapchains, copies and
    // GetRecommendedSize read them.
    XrViewConfigurationView views[2] = {{XR_TYPE_VIEW_CONFIGURATION_VIEW},
                                        {XR_TYPE_VIEW_CONFIGURATION_VIEW}};
    XrSwapchain swapchains[2] = {XR_NULL_HANDLE, XR_NULL_HANDLE};
    // The GL texture names of each swapchain's images, indexed by what xrAcquireSwapchainImage
    // returns.
    std::vector<XrSwapchainImageOpenGLKHR> images[2];
    bool hasEgl = false;
    bool hasOpenGl = false;
    XrActionSet actionSet = XR_NULL_HANDLE;
    // The hands as XrPath values, used as subaction paths so each action reads each hand
    // separately.
    XrPath hands[kHandCount] = {};
    XrAction pose = XR_NULL_HANDLE;
    XrAction trigger = XR_NULL_HANDLE;
    XrAction squeeze = XR_NULL_HANDLE;
    XrAction stick = XR_NULL_HANDLE;
    XrAction stickClick = XR_NULL_HANDLE;
    XrAction stickTouch = XR_NULL_HANDLE;
    XrAction menu = XR_NULL_HANDLE;
    XrAction primary = XR_NULL_HANDLE;
    XrAction secondary = XR_NULL_HANDLE;
    XrSpace handSpaces[kHandCount] = {XR_NULL_HANDLE, XR_NULL_HANDLE};
    // The last xrWaitFrame result; its predicted display time is used for every locate and for
    // xrEndFrame.
    XrFrameState frameState{XR_TYPE_FRAME_STATE};
    // Located in BeginFrame and reused by EndFrame for the layer's poses and fields of view.
    XrView located[2] = {{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    bool hasHandTracking = false;
    // Null until CreateHandTrackers loads them through xrGetInstanceProcAddr.
    PFN_xrCreateHandTrackerEXT createHandTracker = nullptr;
    PFN_xrDestroyHandTrackerEXT destroyHandTracker = nullptr;
    PFN_xrLocateHandJointsEXT locateHandJoints = nullptr;
    XrHandTrackerEXT handTrackers[kHandCount] = {XR_NULL_HANDLE, XR_NULL_HANDLE};
};

CXrSession::CXrSession() : m_xr(std::make_unique<SHandles>()) {}

CXrSession::~CXrSession()
{
    Destroy();
}

// Returns false so callers can write return Fail(...); the message is also traced.
bool CXrSession::Fail(const char* call, int64_t result)
{
    m_errorText = std::string(call) + " failed: " + ResultName(result);
    TraceLine("OpenXR: %s\n", m_errorText.c_str());
    return false;
}

bool CXrSession::HasInstance() const
{
    return m_xr->instance != XR_NULL_HANDLE;
}

bool CXrSession::HasSession() const
{
    return m_xr->session != XR_NULL_HANDLE;
}

bool CXrSession::CreateInstance(const char* applicationName)
{
    // Destroy also clears the extension flags, so they describe only the runtime answering now.
    Destroy();
    m_errorText.clear();
    uint32_t count = 0;
    // A first call with capacity 0 only asks for the count; a failure here means no runtime
    // answers at all.
    XrResult result = xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr);
    if (XR_FAILED(result)) {
        m_errorText = "no OpenXR runtime answers (" + ResultName(result) + ")";
        TraceLine("OpenXR: %s\n", m_errorText.c_str());
        return false;
    }
    std::vector<XrExtensionProperties> offered(count, {XR_TYPE_EXTENSION_PROPERTIES});
    result = xrEnumerateInstanceExtensionProperties(nullptr, count, &count, offered.data());
    if (XR_FAILED(result)) return Fail("xrEnumerateInstanceExtensionProperties", result);
    std::vector<const char*> extensions;
    for (const XrExtensionProperties& extension : offered) {
        // Only three extensions are ever enabled, each only when offered. OpenGL is required; EGL
        // and hand tracking are optional.
        if (std::strcmp(extension.extensionName, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME) == 0) {
            m_xr->hasOpenGl = true;
            extensions.push_back(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME);
        } else if (std::strcmp(extension.extensionName, kEglExtension) == 0) {
            m_xr->hasEgl = true;
            extensions.push_back(kEglExtension);
        } else if (std::strcmp(extension.extensionName, XR_EXT_HAND_TRACKING_EXTENSION_NAME) == 0) {
            m_xr->hasHandTracking = true;
            extensions.push_back(XR_EXT_HAND_TRACKING_EXTENSION_NAME);
        }
    }
    if (!m_xr->hasOpenGl) {
        m_errorText = "the OpenXR runtime offers no OpenGL";
        return false;
    }
    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    std::snprintf(info.applicationInfo.applicationName, XR_MAX_APPLICATION_NAME_SIZE, "%s",
                  applicationName);
    std::snprintf(info.applicationInfo.engineName, XR_MAX_ENGINE_NAME_SIZE, "%s", "Orrimo");
    // The instance asks for API version 1.0.0.
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.enabledExtensionNames = extensions.data();
    result = xrCreateInstance(&info, &m_xr->instance);
    if (XR_FAILED(result)) {
        // The handle is reset so HasInstance stays false after the failure.
        m_xr->instance = XR_NULL_HANDLE;
        return Fail("xrCreateInstance", result);
    }
    XrSystemGetInfo systemInfo{XR_TYPE_SYSTEM_GET_INFO};
    systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    result = xrGetSystem(m_xr->instance, &systemInfo, &m_xr->system);
    if (XR_FAILED(result)) {
        Fail("xrGetSystem", result);
        // Destroy frees the instance, so a failed system lookup leaves HasInstance false while the
        // error text is kept.
        Destroy();
        return false;
    }
    // Stereo has two views; capacity 2 writes straight into views, and any other count is
    // rejected.
    count = 2;
    result = xrEnumerateViewConfigurationViews(m_xr->instance, m_xr->system, kStereo, 2, &count,
                                               m_xr->views);
    if (XR_FAILED(result) || count != 2) {
        Fail("xrEnumerateViewConfigurationViews", result);
        Destroy();
        return false;
    }
    return true;
}

bool CXrSession::CreateSession(EXrSpace space)
{
    if (!HasInstance()) {
        m_errorText = "no OpenXR instance";
        return false;
    }
    // The space is kept for Recenter, which rebuilds the base space in it each time.
    m_space = space;
    // The OpenXR standard requires the OpenGL graphics requirements to be queried before
    // xrCreateSession; the returned values are not checked.
    auto getRequirements = PFN_xrGetOpenGLGraphicsRequirementsKHR{};
    XrResult result =
        xrGetInstanceProcAddr(m_xr->instance, "xrGetOpenGLGraphicsRequirementsKHR",
                              reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
    if (XR_FAILED(result)) return Fail("xrGetInstanceProcAddr", result);
    XrGraphicsRequirementsOpenGLKHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    result = getRequirements(m_xr->instance, m_xr->system, &requirements);
    if (XR_FAILED(result)) return Fail("xrGetOpenGLGraphicsRequirementsKHR", result);

    SXrGraphicsBinding binding;
    // This reads whichever context is current on this thread, so the caller must make its GL
    // context current first.
    if (!MakeGraphicsBinding(binding, m_errorText)) return false;
    // An EGL context works only when the EGL extension was enabled when the instance was created.
    if (binding.isEgl && !m_xr->hasEgl) {
        m_errorText = "the OpenXR runtime cannot use an EGL context";
        return false;
    }
    XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
    // The graphics binding is chained as the first next structure of the create info.
    info.next = binding.record;
    info.systemId = m_xr->system;
    result = xrCreateSession(m_xr->instance, &info, &m_xr->session);
    if (XR_FAILED(result)) {
        m_xr->session = XR_NULL_HANDLE;
        return Fail("xrCreateSession", result);
    }
    XrReferenceSpaceCreateInfo spaceInfo{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    spaceInfo.poseInReferenceSpace = IdentityPose();
    // The view space follows the head; the head pose is located from it, and hand joints are given
    // relative to it.
    spaceInfo.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    result = xrCreateReferenceSpace(m_xr->session, &spaceInfo, &m_xr->headSpace);
    if (XR_FAILED(result)) return Fail("xrCreateReferenceSpace", result);
    // Recenter builds on basePose, so the first base space starts from the identity.
    m_xr->basePose = IdentityPose();
    if (!Recenter()) return false;
    m_xr->basePose = IdentityPose();
    // The order matters: swapchains need the session, actions attach to it, and hand trackers come
    // last. The first failure returns false with its text.
    return CreateSwapchains() && CreateActions() && CreateHandTrackers();
}

bool CXrSession::CreateHandTrackers()
{
    // Without the extension no tracker exists, and HasHandTracking is false.
    if (!m_xr->hasHandTracking) return true;
    const struct {
        const char* name;
        PFN_xrVoidFunction* function;
    } functions[] = {
        {"xrCreateHandTrackerEXT", reinterpret_cast<PFN_xrVoidFunction*>(&m_xr->createHandTracker)},
        {"xrDestroyHandTrackerEXT",
         reinterpret_cast<PFN_xrVoidFunction*>(&m_xr->destroyHandTracker)},
        {"xrLocateHandJointsEXT", reinterpret_cast<PFN_xrVoidFunction*>(&m_xr->locateHandJoints)},
    };
    // All three functions must load; a failure here fails the whole session.
    for (const auto& function : functions) {
        const XrResult result =
            xrGetInstanceProcAddr(m_xr->instance, function.name, function.function);
        if (XR_FAILED(result)) return Fail("xrGetInstanceProcAddr", result);
    }
    for (int hand = 0; hand < kHandCount; ++hand) {
        XrHandTrackerCreateInfoEXT info{XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT};
        info.hand = hand == 0 ? XR_HAND_LEFT_EXT : XR_HAND_RIGHT_EXT;
        info.handJointSet = XR_HAND_JOINT_SET_DEFAULT_EXT;
        const XrResult result =
            m_xr->createHandTracker(m_xr->session, &info, &m_xr->handTrackers[hand]);
        if (XR_FAILED(result)) {
            // A system that cannot track hands still runs the headset.
            TraceLine("OpenXR: xrCreateHandTrackerEXT failed: %s\n", ResultName(result).c_str());
            // A null handle marks the hand as untracked, so ReadHandJoints skips it and Destroy
            // leaves it alone.
            m_xr->handTrackers[hand] = XR_NULL_HANDLE;
        }
    }
    return true;
}

bool CXrSession::HasHandTracking() const
{
    return m_xr->handTrackers[0] != XR_NULL_HANDLE || m_xr->handTrackers[1] != XR_NULL_HANDLE;
}

void CXrSession::ReadHandJoints(int64_t time)
{
    // The joints are copied index by index, so both counts must match.
    static_assert(kHandJointCount == XR_HAND_JOINT_COUNT_EXT);
    for (int hand = 0; hand < kHandCount; ++hand) {
        SXrHandJoints& joints = m_handJoints[hand];
        // Cleared first, so a hand lost this frame reads as inactive instead of keeping old
        // joints.
        joints.isActive = false;
        if (m_xr->handTrackers[hand] == XR_NULL_HANDLE) continue;
        XrHandJointLocationEXT located[XR_HAND_JOINT_COUNT_EXT] = {};
        XrHandJointLocationsEXT locations{XR_TYPE_HAND_JOINT_LOCATIONS_EXT};
        locations.jointCount = XR_HAND_JOINT_COUNT_EXT;
        locations.jointLocations = located;
        XrHandJointsLocateInfoEXT info{XR_TYPE_HAND_JOINTS_LOCATE_INFO_EXT};
        // Joints are relative to the head, not to the base space the controllers use.
        info.baseSpace = m_xr->headSpace;
        info.time = time;
        // A failed locate or an inactive tracker leaves the hand inactive.
        if (XR_FAILED(m_xr->locateHandJoints(m_xr->handTrackers[hand], &info, &locations)) ||
            !locations.isActive) {
            continue;
        }
        // Every joint must be known: a hand seen in part is not a hand the rules can read.
        bool isComplete = true;
        for (const XrHandJointLocationEXT& joint : located) {
            isComplete = isComplete && IsPoseValid(joint.locationFlags);
        }
        if (!isComplete) continue;
        for (int j = 0; j < kHandJointCount; ++j) joints.joints[j] = ToPose(located[j].pose);
        joints.isActive = true;
    }
}

bool CXrSession::CreateSwapchains()
{
    uint32_t count = 0;
    // A first call asks for the count, and the second fills the list.
    XrResult result = xrEnumerateSwapchainFormats(m_xr->session, 0, &count, nullptr);
    if (XR_FAILED(result)) return Fail("xrEnumerateSwapchainFormats", result);
    std::vector<int64_t> formats(count);
    result = xrEnumerateSwapchainFormats(m_xr->session, count, &count, formats.data());
    if (XR_FAILED(result) || count == 0) return Fail("xrEnumerateSwapchainFormats", result);
    // The eye images are RGBA8; a copy needs a swapchain of the same texel size.
    int64_t format = 0;
    for (int64_t offered : formats) {
        // RGBA8 always wins, while sRGB RGBA8 is taken only when nothing is chosen yet. E.g.
        // [SRGB8_ALPHA8, RGBA8] gives RGBA8, and [SRGB8_ALPHA8] alone gives SRGB8_ALPHA8. Zero
        // means none, since no GL format has that value.
        if (offered == GL_RGBA8 || (format == 0 && offered == GL_SRGB8_ALPHA8)) format = offered;
    }
    if (format == 0) {
        m_errorText = "the OpenXR runtime offers no RGBA8 swapchain";
        return false;
    }
    for (int eye = 0; eye < 2; ++eye) {
        XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
        // Each image is a transfer destination because EndFrame fills it with glCopyImageSubData.
        info.usageFlags =
            XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT;
        info.format = format;
        info.sampleCount = 1;
        // Each swapchain takes its own view's recommended size.
        info.width = m_xr->views[eye].recommendedImageRectWidth;
        info.height = m_xr->views[eye].recommendedImageRectHeight;
        info.faceCount = 1;
        info.arraySize = 1;
        info.mipCount = 1;
        result = xrCreateSwapchain(m_xr->session, &info, &m_xr->swapchains[eye]);
        if (XR_FAILED(result)) return Fail("xrCreateSwapchain", result);
        result = xrEnumerateSwapchainImages(m_xr->swapchains[eye], 0, &count, nullptr);
        if (XR_FAILED(result)) return Fail("xrEnumerateSwapchainImages", result);
        // Every element is given its type before the second call fills it.
        m_xr->images[eye].assign(count, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
        result = xrEnumerateSwapchainImages(
            m_xr->swapchains[eye], count, &count,
            reinterpret_cast<XrSwapchainImageBaseHeader*>(m_xr->images[eye].data()));
        if (XR_FAILED(result)) return Fail("xrEnumerateSwapchainImages", result);
    }
    return true;
}

bool CXrSession::CreateActions()
{
    XrActionSetCreateInfo setInfo{XR_TYPE_ACTION_SET_CREATE_INFO};
    std::strcpy(setInfo.actionSetName, "controllers");
    std::strcpy(setInfo.localizedActionSetName, "Controllers");
    XrResult result = xrCreateActionSet(m_xr->instance, &setInfo, &m_xr->actionSet);
    if (XR_FAILED(result)) return Fail("xrCreateActionSet", result);
    for (int hand = 0; hand < kHandCount; ++hand) {
        // The paths are made before the actions, because every action lists them as subaction
        // paths.
        result = xrStringToPath(m_xr->instance, kHandPaths[hand], &m_xr->hands[hand]);
        if (XR_FAILED(result)) return Fail("xrStringToPath", result);
    }
    struct SActionInfo {
        XrAction* action;
        const char* name;
        XrActionType type;
    };
    const SActionInfo actions[] = {
        {&m_xr->pose, "hand_pose", XR_ACTION_TYPE_POSE_INPUT},
        {&m_xr->trigger, "trigger", XR_ACTION_TYPE_FLOAT_INPUT},
        {&m_xr->squeeze, "squeeze", XR_ACTION_TYPE_FLOAT_INPUT},
        {&m_xr->stick, "stick", XR_ACTION_TYPE_VECTOR2F_INPUT},
        {&m_xr->stickClick, "stick_click", XR_ACTION_TYPE_BOOLEAN_INPUT},
        {&m_xr->stickTouch, "stick_touch", XR_ACTION_TYPE_BOOLEAN_INPUT},
        {&m_xr->menu, "menu", XR_ACTION_TYPE_BOOLEAN_INPUT},
        {&m_xr->primary, "primary", XR_ACTION_TYPE_BOOLEAN_INPUT},
        {&m_xr->secondary, "secondary", XR_ACTION_TYPE_BOOLEAN_INPUT},
    };
    for (const SActionInfo& action : actions) {
        XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
        info.actionType = action.type;
        std::snprintf(info.actionName, sizeof(info.actionName), "%s", action.name);
        std::snprintf(info.localizedActionName, sizeof(info.localizedActionName), "%s",
                      action.name);
        // Both hands are subaction paths, so ReadActions can read each action once per hand.
        info.countSubactionPaths = kHandCount;
        info.subactionPaths = m_xr->hands;
        result = xrCreateAction(m_xr->actionSet, &info, action.action);
        if (XR_FAILED(result)) return Fail("xrCreateAction", result);
    }

    // Bindings for the common controllers; a runtime uses the profile of the hardware it has.
    struct SBinding {
        XrAction action;
        const char* path;  // under /user/hand/<side>/input/
    };
    struct SProfile {
        const char* path;
        std::vector<SBinding> left;
        std::vector<SBinding> right;
    };
    // Bindings shared by the touch and index profiles; each profile adds its own face buttons.
    const std::vector<SBinding> touchCommon = {{m_xr->pose, "grip/pose"},
                                               {m_xr->trigger, "trigger/value"},
                                               {m_xr->squeeze, "squeeze/value"},
                                               {m_xr->stick, "thumbstick"},
                                               {m_xr->stickClick, "thumbstick/click"},
                                               {m_xr->stickTouch, "thumbstick/touch"}};
    // The list is taken by value, so touchCommon itself stays unchanged for every use.
    auto with = [](std::vector<SBinding> list, std::initializer_list<SBinding> more) {
        list.insert(list.end(), more);
        return list;
    };
    const std::vector<SBinding> vive = {{m_xr->pose, "grip/pose"},
                                        {m_xr->trigger, "trigger/value"},
                                        {m_xr->squeeze, "squeeze/click"},
                                        {m_xr->stick, "trackpad"},
                                        {m_xr->stickClick, "trackpad/click"},
                                        {m_xr->stickTouch, "trackpad/touch"},
                                        {m_xr->menu, "menu/click"}};
    // A click bound to the float trigger action reads only 0 or 1.
    const std::vector<SBinding> simple = {
        {m_xr->pose, "grip/pose"}, {m_xr->trigger, "select/click"}, {m_xr->menu, "menu/click"}};
    // On touch, the left hand gets menu, X and Y, and the right hand gets A and B but no menu.
    const SProfile profiles[] = {
        {"/interaction_profiles/oculus/touch_controller",
         with(touchCommon, {{m_xr->menu, "menu/click"},
                            {m_xr->primary, "x/click"},
                            {m_xr->secondary, "y/click"}}),
         with(touchCommon, {{m_xr->primary, "a/click"}, {m_xr->secondary, "b/click"}})},
        {"/interaction_profiles/valve/index_controller",
         with(touchCommon, {{m_xr->primary, "a/click"}, {m_xr->secondary, "b/click"}}),
         with(touchCommon, {{m_xr->primary, "a/click"}, {m_xr->secondary, "b/click"}})},
        {"/interaction_profiles/htc/vive_controller", vive, vive},
        {"/interaction_profiles/khr/simple_controller", simple, simple},
    };
    bool isAnySuggested = false;
    for (const SProfile& profile : profiles) {
        std::vector<XrActionSuggestedBinding> suggested;
        bool isKnown = true;
        // All paths for both hands must convert; a single failure drops the whole profile.
        for (int hand = 0; hand < kHandCount && isKnown; ++hand) {
            for (const SBinding& binding : hand == 0 ? profile.left : profile.right) {
                const std::string path = std::string(kHandPaths[hand]) + "/input/" + binding.path;
                XrPath xrPath = XR_NULL_PATH;
                if (XR_FAILED(xrStringToPath(m_xr->instance, path.c_str(), &xrPath))) {
                    isKnown = false;
                    break;
                }
                suggested.push_back({binding.action, xrPath});
            }
        }
        XrPath profilePath = XR_NULL_PATH;
        if (!isKnown || XR_FAILED(xrStringToPath(m_xr->instance, profile.path, &profilePath))) {
            continue;
        }
        XrInteractionProfileSuggestedBinding info{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
        info.interactionProfile = profilePath;
        info.countSuggestedBindings = static_cast<uint32_t>(suggested.size());
        info.suggestedBindings = suggested.data();
        // A runtime may refuse a profile it does not know; the others still serve.
        if (XR_SUCCEEDED(xrSuggestInteractionProfileBindings(m_xr->instance, &info))) {
            isAnySuggested = true;
        }
    }
    // At least one profile must be accepted, or no control could ever be bound.
    if (!isAnySuggested) {
        m_errorText = "the OpenXR runtime accepts none of the controller bindings";
        return false;
    }
    // Attaching must come after every suggestion, since the OpenXR standard rejects suggestions
    // once an action set is attached.
    XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attach.countActionSets = 1;
    attach.actionSets = &m_xr->actionSet;
    result = xrAttachSessionActionSets(m_xr->session, &attach);
    if (XR_FAILED(result)) return Fail("xrAttachSessionActionSets", result);
    for (int hand = 0; hand < kHandCount; ++hand) {
        // One space per hand follows that hand's grip pose; ReadActions locates it each frame.
        XrActionSpaceCreateInfo info{XR_TYPE_ACTION_SPACE_CREATE_INFO};
        info.action = m_xr->pose;
        info.subactionPath = m_xr->hands[hand];
        info.poseInActionSpace = IdentityPose();
        result = xrCreateActionSpace(m_xr->session, &info, &m_xr->handSpaces[hand]);
        if (XR_FAILED(result)) return Fail("xrCreateActionSpace", result);
    }
    return true;
}

void CXrSession::Destroy()
{
    if (m_xr->session != XR_NULL_HANDLE) {
        // A running session is ended before its handles go.
        if (m_isRunning) xrEndSession(m_xr->session);
        // Everything made from the session is destroyed before the session itself. The action set
        // and instance are freed outside this check, so an instance without a session is freed
        // too.
        for (XrSpace& space : m_xr->handSpaces) {
            if (space != XR_NULL_HANDLE) xrDestroySpace(space);
            space = XR_NULL_HANDLE;
        }
        for (XrHandTrackerEXT& tracker : m_xr->handTrackers) {
            // Trackers exist only after all three functions have loaded, so destroyHandTracker is
            // set whenever a tracker is non-null.
            if (tracker != XR_NULL_HANDLE) m_xr->destroyHandTracker(tracker);
            tracker = XR_NULL_HANDLE;
        }
        for (int eye = 0; eye < 2; ++eye) {
            if (m_xr->swapchains[eye] != XR_NULL_HANDLE) xrDestroySwapchain(m_xr->swapchains[eye]);
            m_xr->swapchains[eye] = XR_NULL_HANDLE;
            m_xr->images[eye].clear();
        }
        if (m_xr->baseSpace != XR_NULL_HANDLE) xrDestroySpace(m_xr->baseSpace);
        if (m_xr->headSpace != XR_NULL_HANDLE) xrDestroySpace(m_xr->headSpace);
        xrDestroySession(m_xr->session);
    }
    if (m_xr->actionSet != XR_NULL_HANDLE) xrDestroyActionSet(m_xr->actionSet);
    if (m_xr->instance != XR_NULL_HANDLE) xrDestroyInstance(m_xr->instance);
    *m_xr = SHandles();
    // Every cached frame value returns to its default, so the readers see no poses, profiles or
    // input.
    m_isRunning = m_isFrameBegun = m_shouldRender = m_isFocused = m_isExiting = false;
    m_isHeadValid = false;
    m_controllers = {};
    m_profiles = {};
    m_handJoints = {};
}

// Drains the whole queue on each call. It returns false only when polling itself or xrBeginSession
// fails; an exit request is reported through m_isExiting.
bool CXrSession::PollEvents()
{
    for (;;) {
        XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
        const XrResult result = xrPollEvent(m_xr->instance, &event);
        // An empty queue is the normal end of the loop.
        if (result == XR_EVENT_UNAVAILABLE) return true;
        if (XR_FAILED(result)) return Fail("xrPollEvent", result);
        if (event.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
            m_isExiting = true;
            continue;
        }
        if (event.type == XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED) {
            // Profile strings are refreshed only on this event; UpdateHandModels picks them up.
            ReadInteractionProfiles();
            continue;
        }
        if (event.type != XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) continue;
        // The buffer is large enough for any event, so it is reinterpreted once its type is known.
        const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
        m_xr->state = changed.state;
        // Focus is true only in FOCUSED; every other state, VISIBLE included, clears it.
        m_isFocused = changed.state == XR_SESSION_STATE_FOCUSED;
        // The runtime drives the session: READY begins it, STOPPING ends it, and EXITING or
        // LOSS_PENDING make BeginFrame return false.
        if (changed.state == XR_SESSION_STATE_READY && !m_isRunning) {
            XrSessionBeginInfo info{XR_TYPE_SESSION_BEGIN_INFO};
            info.primaryViewConfigurationType = kStereo;
            const XrResult begun = xrBeginSession(m_xr->session, &info);
            if (XR_FAILED(begun)) return Fail("xrBeginSession", begun);
            m_isRunning = true;
        } else if (changed.state == XR_SESSION_STATE_STOPPING && m_isRunning) {
            xrEndSession(m_xr->session);
            m_isRunning = false;
        } else if (changed.state == XR_SESSION_STATE_EXITING ||
                   changed.state == XR_SESSION_STATE_LOSS_PENDING) {
            m_isExiting = true;
        }
    }
}

void CXrSession::ReadInteractionProfiles()
{
    for (int hand = 0; hand < kHandCount; ++hand) {
        std::string& profile = m_profiles[hand];
        profile.clear();
        XrInteractionProfileState state{XR_TYPE_INTERACTION_PROFILE_STATE};
        // Without a session or a current profile, the hand keeps the empty string.
        if (!HasSession() ||
            XR_FAILED(xrGetCurrentInteractionProfile(m_xr->session, m_xr->hands[hand], &state)) ||
            state.interactionProfile == XR_NULL_PATH) {
            continue;
        }
        char text[XR_MAX_PATH_LENGTH] = {};
        uint32_t length = 0;
        if (XR_SUCCEEDED(xrPathToString(m_xr->instance, state.interactionProfile,
                                        XR_MAX_PATH_LENGTH, &length, text)) &&
            length > 0) {
            profile.assign(text, length - 1);  // the length counts the terminating zero
        }
    }
}

bool CXrSession::BeginFrame()
{
    if (!HasInstance()) return false;
    // A pending exit makes this return false, which ends the program through Update.
    if (!PollEvents() || m_isExiting) return false;
    m_shouldRender = false;
    // A session that is not running gives an empty frame: m_shouldRender stays false, and EndFrame
    // does nothing because no frame began.
    if (!HasSession() || !m_isRunning) return true;
    XrFrameWaitInfo waitInfo{XR_TYPE_FRAME_WAIT_INFO};
    m_xr->frameState = {XR_TYPE_FRAME_STATE};
    // Blocks until the runtime wants the next frame; the predicted time it returns is used for
    // every pose below.
    XrResult result = xrWaitFrame(m_xr->session, &waitInfo, &m_xr->frameState);
    if (XR_FAILED(result)) return Fail("xrWaitFrame", result);
    XrFrameBeginInfo beginInfo{XR_TYPE_FRAME_BEGIN_INFO};
    result = xrBeginFrame(m_xr->session, &beginInfo);
    if (XR_FAILED(result)) return Fail("xrBeginFrame", result);
    // From here on, EndFrame must be called for this frame even when nothing is drawn.
    m_isFrameBegun = true;
    m_shouldRender = m_xr->frameState.shouldRender == XR_TRUE;
    const XrTime time = m_xr->frameState.predictedDisplayTime;

    XrViewLocateInfo locateInfo{XR_TYPE_VIEW_LOCATE_INFO};
    locateInfo.viewConfigurationType = kStereo;
    locateInfo.displayTime = time;
    locateInfo.space = m_xr->baseSpace;
    XrViewState viewState{XR_TYPE_VIEW_STATE};
    uint32_t count = 0;
    // Each output view gets its type set again before the runtime fills it.
    m_xr->located[0] = m_xr->located[1] = {XR_TYPE_VIEW};
    result = xrLocateViews(m_xr->session, &locateInfo, &viewState, 2, &count, m_xr->located);
    if (XR_FAILED(result)) return Fail("xrLocateViews", result);
    XrSpaceLocation head{XR_TYPE_SPACE_LOCATION};
    result = xrLocateSpace(m_xr->headSpace, m_xr->baseSpace, time, &head);
    if (XR_FAILED(result)) return Fail("xrLocateSpace", result);
    // A pose the runtime cannot give keeps the last one.
    m_isHeadValid = IsPoseValid(head.locationFlags) && IsPoseValid(viewState.viewStateFlags);
    if (m_isHeadValid) {
        m_headPose = ToPose(head.pose);
        for (int eye = 0; eye < 2; ++eye) {
            const XrView& view = m_xr->located[eye];
            m_eyePoses[eye] = ToPose(view.pose);
            // Fields of view are stored as positive tangents, so angleLeft and angleDown, which
            // are negative radians, are negated first; e.g. angleLeft −0.785 gives left ≈ 1.0.
            m_fieldsOfView[eye] = {std::tan(-view.fov.angleLeft), std::tan(view.fov.angleRight),
                                   std::tan(view.fov.angleUp), std::tan(-view.fov.angleDown)};
        }
    }
    // Controllers and hands are read at the same predicted time as the head.
    ReadActions();
    ReadHandJoints(time);
    return true;
}

void CXrSession::ReadActions()
{
    // A null subaction path makes the set active for both hands.
    const XrActiveActionSet active{m_xr->actionSet, XR_NULL_PATH};
    XrActionsSyncInfo syncInfo{XR_TYPE_ACTIONS_SYNC_INFO};
    syncInfo.countActiveActionSets = 1;
    syncInfo.activeActionSets = &active;
    // Unfocused, the runtime gives no input: every control reads as released.
    const bool isSynced = XR_SUCCEEDED(xrSyncActions(m_xr->session, &syncInfo));
    for (int hand = 0; hand < kHandCount; ++hand) {
        SXrController& controller = m_controllers[hand];
        // Each controller starts cleared, so anything not read below reads released, 0 or invalid.
        controller = {};
        if (!isSynced) continue;
        XrActionStateGetInfo get{XR_TYPE_ACTION_STATE_GET_INFO};
        get.subactionPath = m_xr->hands[hand];
        auto readFloat = [&](XrAction action) {
            get.action = action;
            XrActionStateFloat state{XR_TYPE_ACTION_STATE_FLOAT};
            // An inactive action, such as one with no binding on the current profile, reads 0.
            return XR_SUCCEEDED(xrGetActionStateFloat(m_xr->session, &get, &state)) &&
                           state.isActive
                       ? state.currentState
                       : 0.0f;
        };
        auto readBool = [&](XrAction action) {
            get.action = action;
            XrActionStateBoolean state{XR_TYPE_ACTION_STATE_BOOLEAN};
            return XR_SUCCEEDED(xrGetActionStateBoolean(m_xr->session, &get, &state)) &&
                   state.isActive && state.currentState;
        };
        controller.trigger = readFloat(m_xr->trigger);
        controller.squeeze = readFloat(m_xr->squeeze);
        controller.isStickClicked = readBool(m_xr->stickClick);
        controller.isStickTouched = readBool(m_xr->stickTouch);
        controller.isMenuClicked = readBool(m_xr->menu);
        controller.isPrimaryClicked = readBool(m_xr->primary);
        controller.isSecondaryClicked = readBool(m_xr->secondary);
        get.action = m_xr->stick;
        XrActionStateVector2f stick{XR_TYPE_ACTION_STATE_VECTOR2F};
        if (XR_SUCCEEDED(xrGetActionStateVector2f(m_xr->session, &get, &stick)) && stick.isActive) {
            controller.stickX = stick.currentState.x;
            controller.stickY = stick.currentState.y;
        }
        XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
        // The grip pose is located in the base space; without both valid bits, isValid stays
        // false.
        if (XR_SUCCEEDED(xrLocateSpace(m_xr->handSpaces[hand], m_xr->baseSpace,
                                       m_xr->frameState.predictedDisplayTime, &location)) &&
            IsPoseValid(location.locationFlags)) {
            controller.isValid = true;
            controller.pose = ToPose(location.pose);
        }
    }
}

bool CXrSession::EndFrame(const uint32_t eyeTextures[2])
{
    // No frame was begun because the session is not running, so there is nothing to end, and that
    // is not an error.
    if (!m_isFrameBegun) return true;
    m_isFrameBegun = false;
    XrCompositionLayerProjectionView views[2] = {{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW},
                                                 {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW}};
    // When the runtime does not want rendering, no image is acquired and the frame ends with zero
    // layers.
    if (m_shouldRender) {
        for (int eye = 0; eye < 2; ++eye) {
            const XrSwapchain swapchain = m_xr->swapchains[eye];
            uint32_t index = 0;
            XrSwapchainImageAcquireInfo acquire{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
            XrResult result = xrAcquireSwapchainImage(swapchain, &acquire, &index);
            if (XR_FAILED(result)) return Fail("xrAcquireSwapchainImage", result);
            XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
            wait.timeout = XR_INFINITE_DURATION;
            result = xrWaitSwapchainImage(swapchain, &wait);
            if (XR_FAILED(result)) return Fail("xrWaitSwapchainImage", result);
            const int32_t width = static_cast<int32_t>(m_xr->views[eye].recommendedImageRectWidth);
            const int32_t height =
                static_cast<int32_t>(m_xr->views[eye].recommendedImageRectHeight);
            // A zero texture or an index beyond the enumerated images skips the copy, but the
            // image is still released.
            if (eyeTextures[eye] != 0 && index < m_xr->images[eye].size()) {
                // Copies the whole recommended rectangle; the format choice keeps the texel sizes
                // equal, as glCopyImageSubData requires.
                glCopyImageSubData(eyeTextures[eye], GL_TEXTURE_2D, 0, 0, 0, 0,
                                   m_xr->images[eye][index].image, GL_TEXTURE_2D, 0, 0, 0, 0, width,
                                   height, 1);
            }
            XrSwapchainImageReleaseInfo release{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
            result = xrReleaseSwapchainImage(swapchain, &release);
            if (XR_FAILED(result)) return Fail("xrReleaseSwapchainImage", result);
            // The layer reports the poses and fields of view BeginFrame located, the ones the eyes
            // were drawn with.
            views[eye].pose = m_xr->located[eye].pose;
            views[eye].fov = m_xr->located[eye].fov;
            views[eye].subImage.swapchain = swapchain;
            views[eye].subImage.imageRect = {{0, 0}, {width, height}};
        }
    }
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    layer.space = m_xr->baseSpace;
    layer.viewCount = 2;
    layer.views = views;
    const XrCompositionLayerBaseHeader* layers[] = {
        reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
    XrFrameEndInfo info{XR_TYPE_FRAME_END_INFO};
    info.displayTime = m_xr->frameState.predictedDisplayTime;
    info.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // A frame with zero layers still ends the frame that xrBeginFrame opened.
    info.layerCount = m_shouldRender ? 1 : 0;
    info.layers = layers;
    const XrResult result = xrEndFrame(m_xr->session, &info);
    if (XR_FAILED(result)) return Fail("xrEndFrame", result);
    return true;
}

bool CXrSession::Recenter()
{
    // A session is required; without a valid head pose, the space is rebuilt at the unchanged
    // origin.
    if (!HasSession()) return false;
    // The head's place on the floor and its turn about the vertical, in the current origin's
    // terms, become the new origin.
    XrPosef origin = m_xr->basePose;
    if (m_isHeadValid) {
        const SXrPose& head = m_headPose;
        const geometry::SQuaternion& q = head.orientation;
        // Yaw of the facing direction (−z) projected on the floor.
        const float forwardX = -2.0f * (q.x * q.z + q.w * q.y);
        const float forwardZ = -(1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        // For an identity head, forwardX is 0 and forwardZ is −1, so yaw = atan2(0, 1) = 0 and
        // there is no turn.
        const float yaw = std::atan2(-forwardX, -forwardZ);
        const geometry::SQuaternion turn = geometry::RotationAxis({0.0f, 1.0f, 0.0f}, yaw);
        const geometry::SQuaternion b{origin.orientation.x, origin.orientation.y,
                                      origin.orientation.z, origin.orientation.w};
        // The new origin is the old one moved by the head's floor position, then turned.
        const geometry::SVector3 moved = geometry::TransformNormal(
            {head.position.x, 0.0f, head.position.z}, geometry::RotationMatrix(b));
        // Only x and z move, so the origin's height stays.
        origin.position.x += moved.x;
        origin.position.z += moved.z;
        // The new orientation is the old one followed by the head's yaw, normalised so repeated
        // recentres do not drift.
        const geometry::SQuaternion turned = geometry::Normalize(geometry::Multiply(b, turn));
        origin.orientation = {turned.x, turned.y, turned.z, turned.w};
    }
    XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    info.referenceSpaceType =
        m_space == EXrSpace::Stage ? XR_REFERENCE_SPACE_TYPE_STAGE : XR_REFERENCE_SPACE_TYPE_LOCAL;
    info.poseInReferenceSpace = origin;
    XrSpace space = XR_NULL_HANDLE;
    XrResult result = xrCreateReferenceSpace(m_xr->session, &info, &space);
    if (XR_FAILED(result) && m_space == EXrSpace::Stage) {
        // A runtime without a play area stands in with its local space.
        info.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
        result = xrCreateReferenceSpace(m_xr->session, &info, &space);
    }
    if (XR_FAILED(result)) return Fail("xrCreateReferenceSpace", result);
    // The old space is destroyed only once the new one exists, so a failure keeps the previous
    // origin.
    if (m_xr->baseSpace != XR_NULL_HANDLE) xrDestroySpace(m_xr->baseSpace);
    m_xr->baseSpace = space;
    m_xr->basePose = origin;
    return true;
}

void CXrSession::GetRecommendedSize(int32_t& width, int32_t& height) const
{
    // Only the first view's size is returned; the eye images use it for both eyes.
    width = static_cast<int32_t>(m_xr->views[0].recommendedImageRectWidth);
    height = static_cast<int32_t>(m_xr->views[0].recommendedImageRectHeight);
}

double CXrSession::GetPredictedSeconds() const
{
    // XrTime counts nanoseconds, so 1,500,000,000 gives 1.5 s.
    return static_cast<double>(m_xr->frameState.predictedDisplayTime) * 1e-9;
}

geometry::SVector3 ToRendererPosition(const geometry::SVector3& p)
{
    // OpenXR is right-handed with −z forward; negating z gives the renderer's left-handed frame
    // with +z forward.
    return {p.x, p.y, -p.z};
}

geometry::SQuaternion ToRendererRotation(const geometry::SQuaternion& q)
{
    // Mirroring z on a rotation negates x and y; (x, y, −z, −w) is the negative of (−x, −y, z, w),
    // which is the same rotation.
    return {q.x, q.y, -q.z, -q.w};
}

geometry::SMatrix4 ProjectionFromFieldOfView(const SXrFieldOfView& fov, float nearPlane,
                                             float farPlane)
{
    const float l = fov.left, r = fov.right, u = fov.up, d = fov.down;
    geometry::SMatrix4 p;
    // l, r, u and d are tangents. With l = r = 1, m[0][0] = 1 and m[2][0] = 0. With l = 0.8 and r
    // = 1.2, m[2][0] = −0.2, so x/z = 1.2 maps to 1 and −0.8 maps to −1.
    p.m[0][0] = 2.0f / (l + r);
    p.m[1][1] = 2.0f / (u + d);
    p.m[2][0] = (l - r) * (2.0f / (l + r)) * 0.5f;
    // This equals (d − u)/(u + d), so y/z = u maps to 1 and −d maps to −1.
    p.m[2][1] = (u - d) * (2.0f / (u + d)) * -0.5f;
    // After the divide by w = z, z = near gives depth 0 and z = far gives 1; e.g. near 0.1 and far
    // 100 give m[2][2] ≈ 1.001 and m[3][2] ≈ −0.1001.
    p.m[2][2] = farPlane / (farPlane - nearPlane);
    // With row vectors, this puts the view-space z into w.
    p.m[2][3] = 1.0f;
    p.m[3][2] = nearPlane * farPlane / (nearPlane - farPlane);
    p.m[3][3] = 0.0f;
    return p;
}

}  // namespace vr
