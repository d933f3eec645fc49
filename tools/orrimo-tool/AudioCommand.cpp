// orrimo-tool audio FILE [--3d]: decodes a sound file exactly as the program opens it and
// prints "channels RATE FRAMES MD5", the MD5 being that of the decoded 16-bit PCM bytes.
#include "ToolCommand.h"

#include "foundation/OsPath.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int RunAudio(int argc, char** argv)
{
    const char* file = nullptr;
    bool is3D = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--3d") == 0) {
            is3D = true;
        } else if (file == nullptr) {
            file = argv[i];
        } else {
            file = nullptr;
            break;
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: orrimo-tool audio FILE [--3d]\n");
        return 2;
    }
    // A device that mixes only on request: opening needs one, hearing the sound does not.
    sound::CSoundDevice device;
    if (!device.InitializeLoopback(is3D, 48000)) {
        std::fprintf(stderr, "orrimo-tool audio: no sound device: %s\n", device.GetError().c_str());
        return 1;
    }
    sound::CSoundBuffer buffer;
    if (!buffer.Open(filesystem::FromOsPath(file), is3D, device)) {
        std::fprintf(stderr, "orrimo-tool audio: cannot open %s: %s\n", file,
                     buffer.GetError().c_str());
        return 1;
    }
    const std::vector<uint8_t>& pcm = buffer.GetPcm();
    uint8_t digest[16];
    av_md5_sum(digest, pcm.data(), pcm.size());
    std::string hex;
    char pair[3];
    for (uint8_t byte : digest) {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        hex += pair;
    }
    std::printf("%d %d %u %s\n", buffer.GetChannels(), buffer.GetSampleRate(), buffer.GetFrames(),
                hex.c_str());
    return 0;
}

const CToolCommandRegistration registration({"audio", "FILE [--3d]", &RunAudio});

}  // namespace
