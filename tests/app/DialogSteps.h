// Driving a modal dialog frame by frame: each step runs at its frame with the dialog and its
// window, and may check what the dialog shows and push events into its queue.
#pragma once

#include "platform/EventInjection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>

namespace test {

template <class TDialog>
using DialogStep = std::function<void(TDialog&, uint32_t windowId)>;

// Sets the dialog's frame hook to run the steps. A dialog still open 300 frames after the last
// step is closed with Esc and the test fails.
template <class TDialog>
void SetDialogSteps(TDialog& dialog, std::map<int, DialogStep<TDialog>> steps)
{
    const int last = steps.empty() ? 0 : steps.rbegin()->first;
    dialog.frameHook = [&dialog, steps = std::move(steps), last](int frame, uint32_t windowId) {
        auto step = steps.find(frame);
        if (step != steps.end()) step->second(dialog, windowId);
        if (frame == last + 300) {
            ADD_FAILURE() << "the dialog did not close";
            platform::PushKeyPress(windowId, "Escape");
        }
    };
}

}  // namespace test
