/*
 * Mixes interleaved 16-bit stereo PCM down to mono by averaging each left and right pair.
 */
#include "sound/PcmConvert.h"

#include <cstring>

namespace sound {

std::vector<uint8_t> AverageStereoToMono(const uint8_t* stereo, size_t frames)
{
    std::vector<uint8_t> mono(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        int16_t pair[2];
        std::memcpy(pair, stereo + i * 4, 4);
        // Summed in 32 bits so the pair cannot overflow; the division truncates toward zero, so -3
        // and 0 give -1.
        int16_t average = static_cast<int16_t>((int32_t{pair[0]} + int32_t{pair[1]}) / 2);
        std::memcpy(mono.data() + i * 2, &average, 2);
    }
    return mono;
}

}  // namespace sound
