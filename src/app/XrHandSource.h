// Bare hands tracked by the headset runtime as a hand source: each frame the joints of the hands
// the runtime sees, in the head's frame, become the tracker's hands.
#pragma once

#include "leapmotion/HandSource.h"

class IVRDevice;

namespace vr {
class CXrSession;
}

class CXrHandSource : public leapmotion::IHandSource {
public:
    // The device must outlive the source.
    explicit CXrHandSource(const IVRDevice& device);

    // False when the headset's runtime does not track hands.
    bool Open(std::string& error) override;
    void Deliver(double milliseconds, leapmotion::CLeapMotion& motion) override;

private:
    const vr::CXrSession* m_session = nullptr;
};
