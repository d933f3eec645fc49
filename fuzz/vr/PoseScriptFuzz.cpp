// A headset script from arbitrary bytes: a refused script leaves the one before it in place,
// and every state of an accepted one has unit orientations and inputs within their ranges.
#include "vr/PoseScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckPose(const vr::SScriptPose& pose)
{
    float length = 0.0f;
    for (float q : pose.orientation) length += q * q;
    if (std::fabs(length - 1.0f) > 1e-3f) abort();
    for (float p : pose.position) {
        if (!std::isfinite(p)) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vr::CPoseScript script;
    if (!script.Parse("size 32 16\nframe 2\nright a 1\n")) abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!script.Parse(text)) {
        if (script.GetErrorText().empty() || script.GetWidth() != 32 ||
            script.GetState(2).hands[1].inputs.count("a/click") != 1) {
            abort();
        }
        return 0;
    }
    if (script.GetWidth() < 1 || script.GetHeight() < 1 || script.GetWidth() > 8192 ||
        script.GetHeight() > 8192) {
        abort();
    }
    for (uint64_t frame : {0ull, 1ull, 7ull, 1000ull, ~0ull}) {
        const vr::SScriptState state = script.GetState(frame);
        CheckPose(state.head);
        for (const vr::SScriptHand& hand : state.hands) {
            CheckPose(hand.pose);
            for (const auto& [name, value] : hand.inputs) {
                if (!(value[0] >= -1.0f && value[0] <= 1.0f && value[1] >= -1.0f &&
                      value[1] <= 1.0f)) {
                    abort();
                }
            }
        }
    }
    return 0;
}
