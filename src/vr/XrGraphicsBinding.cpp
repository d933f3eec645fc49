/*
 * Fills one of two OpenXR graphics-binding records from the OpenGL context current on the calling
 * thread, for CXrSession to chain into xrCreateSession. MakeGraphicsBinding picks EGL when an EGL
 * context is current and GLX otherwise. Each helper reads the current display and context, then
 * finds the exact framebuffer configuration the context was created with.
 */
#include "vr/XrGraphicsBinding.h"

#include <EGL/egl.h>
#include <GL/glx.h>

#define XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <cstring>

namespace vr {

namespace {

bool MakeEglBinding(XrGraphicsBindingEGLMNDX& egl, std::string& errorText)
{
    // Setting only the type zeroes every other member, next included.
    egl = {XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
    egl.display = eglGetCurrentDisplay();
    egl.context = eglGetCurrentContext();
    egl.getProcAddress = &eglGetProcAddress;
    EGLint configId = 0;
    // The context's configuration id is the way back to the EGLConfig the binding needs.
    if (!eglQueryContext(egl.display, egl.context, EGL_CONFIG_ID, &configId)) {
        errorText = "the EGL context has no configuration";
        return false;
    }
    const EGLint attributes[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLint count = 0;
    // Exactly one configuration must match the id; no match, or a failed call, is an error.
    if (!eglChooseConfig(egl.display, attributes, &egl.config, 1, &count) || count != 1) {
        errorText = "the EGL context's configuration is not found";
        return false;
    }
    return true;
}

bool MakeXlibBinding(XrGraphicsBindingOpenGLXlibKHR& glx, std::string& errorText)
{
    glx = {XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
    glx.xDisplay = glXGetCurrentDisplay();
    glx.glxContext = glXGetCurrentContext();
    glx.glxDrawable = glXGetCurrentDrawable();
    if (glx.xDisplay == nullptr || glx.glxContext == nullptr) {
        errorText = "no OpenGL context is current";
        return false;
    }
    int configId = 0;
    // The configuration is found by its id, as with EGL; the first match is taken.
    glXQueryContext(glx.xDisplay, glx.glxContext, GLX_FBCONFIG_ID, &configId);
    const int attributes[] = {GLX_FBCONFIG_ID, configId, None};
    int count = 0;
    GLXFBConfig* configs =
        glXChooseFBConfig(glx.xDisplay, DefaultScreen(glx.xDisplay), attributes, &count);
    if (configs == nullptr || count < 1) {
        errorText = "the GLX context's frame-buffer configuration is not found";
        return false;
    }
    glx.glxFBConfig = configs[0];
    // The list is Xlib memory, freed once the chosen handle has been copied out.
    XFree(configs);
    // The visual id stays 0 when the configuration has no visual.
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(glx.xDisplay, glx.glxFBConfig)) {
        glx.visualid = static_cast<uint32_t>(visual->visualid);
        XFree(visual);
    }
    return true;
}

}  // namespace

bool MakeGraphicsBinding(SXrGraphicsBinding& binding, std::string& errorText)
{
    static_assert(sizeof(XrGraphicsBindingEGLMNDX) <= sizeof(binding.record));
    static_assert(sizeof(XrGraphicsBindingOpenGLXlibKHR) <= sizeof(binding.record));
    // EGL is chosen whenever an EGL context is current, whatever GLX would answer.
    binding.isEgl = eglGetCurrentContext() != EGL_NO_CONTEXT;
    if (binding.isEgl) {
        XrGraphicsBindingEGLMNDX egl;
        if (!MakeEglBinding(egl, errorText)) return false;
        // A byte copy into the opaque record keeps OpenXR and window-system types out of the
        // header; the record is later chained as a next structure.
        std::memcpy(binding.record, &egl, sizeof(egl));
        return true;
    }
    XrGraphicsBindingOpenGLXlibKHR glx;
    if (!MakeXlibBinding(glx, errorText)) return false;
    std::memcpy(binding.record, &glx, sizeof(glx));
    return true;
}

}  // namespace vr
