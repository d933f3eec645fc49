// Where tracked hands come from: a recorded hand file, the headset runtime's hand tracking or a
// simulated hand. A source hands its newest frame to the hand tracker it serves.
#pragma once

#include <string>

namespace leapmotion {

class CLeapMotion;

class IHandSource {
public:
    virtual ~IHandSource() = default;
    // Opens the tracker; false with the reason in `error`.
    virtual bool Open(std::string& error) = 0;
    // Gives `motion` the newest frame tracked up to `milliseconds` into the session, when the
    // source has one that it did not give before.
    virtual void Deliver(double milliseconds, CLeapMotion& motion) = 0;
};

}  // namespace leapmotion
