// A recorded hand file from arbitrary bytes: a refused file leaves the frames read before in
// place; an accepted one has at most two hands per frame, times that never go back and only
// finite numbers, and plays through the tracker without harm.
#include "leapmotion/HandRecordFile.h"
#include "leapmotion/LeapMotion.h"
#include "leapmotion/RecordedHandSource.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

bool IsFinite(const geometry::SVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    leapmotion::CHandRecordFile file;
    file.SetFrames({leapmotion::STrackedFrame{7, {}}});
    if (!file.Parse(data, size)) {
        if (file.GetErrorText().empty() || file.GetFrames().size() != 1 ||
            file.GetFrames()[0].timeMilliseconds != 7) {
            abort();
        }
        return 0;
    }
    uint32_t time = 0;
    for (const leapmotion::STrackedFrame& frame : file.GetFrames()) {
        if (frame.hands.size() > 2 || frame.timeMilliseconds < time) abort();
        time = frame.timeMilliseconds;
        for (const leapmotion::STrackedHand& hand : frame.hands) {
            for (const geometry::SVector3& v : hand.palmVectors) {
                if (!IsFinite(v)) abort();
            }
        }
    }
    leapmotion::CLeapMotion motion(size % 2 == 1);
    if (!motion.Connect(std::make_unique<leapmotion::CRecordedHandSource>(std::move(file)))) {
        abort();
    }
    for (double ms = 0.0; ms <= time + 20.0; ms += 16.0) {
        motion.Poll(ms);
        motion.Update(16.0f, {0.0f, -0.25f, 0.35f}, {}, {});
    }
    return 0;
}
