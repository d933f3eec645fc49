// The headset's camera hand tracking as a test scripts it.
#pragma once

#include "vivehand/GestureRuntime.h"

#include <vector>

namespace test {

// A runtime that answers with what the test put into it.
class CScriptedRuntime : public vivehand::IGestureRuntime {
public:
    int32_t StartGestureDetection(const vivehand::SGestureOption& option) override
    {
        lastOption = option;
        ++starts;
        return startResult;
    }
    void GetGestureResult(std::vector<vivehand::SGestureResult>& out, int32_t& index) override
    {
        out = results;
        index = frameIndex;
    }

    int32_t startResult = 0;
    int starts = 0;
    vivehand::SGestureOption lastOption;
    std::vector<vivehand::SGestureResult> results;
    int32_t frameIndex = -1;
};

}  // namespace test
