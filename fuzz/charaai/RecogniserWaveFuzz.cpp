// The recogniser's WAVE reader and resampler on arbitrary bytes.
#include "WaveReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    if (!zibomodule::ReadWaveMono(data, size, samples, rate)) return 0;
    if (samples.size() > size / 2) __builtin_trap();
    // The reader's rate bounds keep the resampled length within a few times the input's.
    if (zibomodule::Resample(samples, rate, 16000).size() > samples.size() * 4) __builtin_trap();
    return 0;
}
