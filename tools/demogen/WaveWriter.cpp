/*
 * Builds a 44-byte RIFF/WAVE header for mono 16-bit PCM, then writes each sample's bits as a
 * 16-bit value.
 */
#include "WaveWriter.h"

#include "foundation/FileImageMaker.h"

std::vector<uint8_t> CWaveWriter::Write(uint32_t sampleRate,
                                        const std::vector<int16_t>& samples) const
{
    constexpr uint16_t kFormatPcm = 1;
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBytesPerSample = 2;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * kBytesPerSample);

    fileimage::CFileImageMaker file;
    file.WriteBytes("RIFF", 4);
    // Counts all bytes after this field: "WAVE" 4, fmt header 8 and body 16, data header 8 and the
    // samples; 1000 samples give 36 + 2000 = 2036.
    file.WriteUInt32(4 + 8 + 16 + 8 + dataSize);
    file.WriteBytes("WAVE", 4);
    file.WriteBytes("fmt ", 4);
    file.WriteUInt32(16);
    file.WriteUInt16(kFormatPcm);
    file.WriteUInt16(kChannels);
    file.WriteUInt32(sampleRate);
    // Byte rate: 48000 Hz gives 96000 bytes per second.
    file.WriteUInt32(sampleRate * kChannels * kBytesPerSample);
    file.WriteUInt16(kChannels * kBytesPerSample);
    file.WriteUInt16(8 * kBytesPerSample);
    file.WriteBytes("data", 4);
    file.WriteUInt32(dataSize);
    for (int16_t sample : samples) file.WriteUInt16(static_cast<uint16_t>(sample));
    return file.GetBytes();
}
