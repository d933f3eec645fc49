// The model a controller is drawn with when the runtime offers none of its own: a handle held in
// the fist and a ring around its front end, in the hand's grip frame (metres, +z along the
// handle away from the wrist). Named after the controller's kind, so each kind keeps its own
// choice in the controller settings.
#pragma once

#include "vr/RenderModel.h"

#include <string>
#include <string_view>

namespace vr {

// "oculus_touch_controller_left" from "/interaction_profiles/oculus/touch_controller" and the
// left hand; "" while the runtime has not said which controller is in the hand.
std::string ControllerModelName(std::string_view interactionProfile, int hand);

openvr::CRenderModel MakeControllerShape(std::string name);

}  // namespace vr
