// libFLAC decoding of a whole file image through the program's callbacks.
#include "sound/FLACDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sound::CFLACDecoder decoder;
    decoder.SetMaxPcmBytes(size_t{16} << 20);
    decoder.Decode(data, size);
    return 0;
}
