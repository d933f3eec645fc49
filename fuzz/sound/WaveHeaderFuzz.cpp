// The WAVE chunk walker and the sample handling that follows it when a WAVE file is opened.
#include "sound/PcmConvert.h"
#include "sound/WaveHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sound::CWaveHeader header;
    if (!header.Parse(data, size)) return 0;
    if (!header.IsPcm() || header.GetBitsPerSample() != 16) return 0;
    size_t channels = header.GetChannels();
    if (channels != 1 && channels != 2) return 0;
    size_t frames = header.GetDataSize() / (channels * 2);
    std::vector<uint8_t> pcm;
    if (channels == 2) {
        pcm = sound::AverageStereoToMono(header.GetData(), frames);
    } else {
        pcm.assign(header.GetData(), header.GetData() + frames * 2);
    }
    volatile uint8_t sink = pcm.empty() ? 0 : pcm.back();
    (void)sink;
    return 0;
}
