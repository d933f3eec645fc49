// The demo's recorded hands: a right hand held up before the viewer that waves, closes into a
// fist and points, and a left hand that joins it for a while, as a hand tracker would report
// them.
#pragma once

#include <cstdint>
#include <vector>

class CDemoHands {
public:
    // Internal path of the recorded hand file, relative to the program folder.
    static constexpr const char* kPath = "UserFile\\Hands\\Demo.lhr";

    // The recorded hand file's bytes.
    static std::vector<uint8_t> Make();
};
