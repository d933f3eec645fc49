// The OpenXR graphics binding of the calling thread's current OpenGL context: EGL when the
// window system gave an EGL context (offscreen, Wayland), else GLX on Xlib.
#pragma once

#include <string>

namespace vr {

struct SXrGraphicsBinding {
    bool isEgl = false;
    // XrGraphicsBindingEGLMNDX or XrGraphicsBindingOpenGLXlibKHR.
    alignas(8) unsigned char record[128] = {};
};

bool MakeGraphicsBinding(SXrGraphicsBinding& binding, std::string& errorText);

}  // namespace vr
