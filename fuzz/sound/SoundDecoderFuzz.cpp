// FFmpeg decoding of a file image, as for MP3 and WMA; the first byte picks the name hint and
// the mono request so that both paths are explored.
#include "sound/SoundDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const kNames[] = {"sound.mp3", "sound.wma", "sound.ogg", "sound.m4a"};
    uint8_t selector = data[0];
    sound::CSoundDecoder decoder;
    decoder.SetMaxPcmBytes(size_t{16} << 20);
    decoder.Decode(data + 1, size - 1, kNames[selector & 3], (selector & 4) != 0);
    return 0;
}
