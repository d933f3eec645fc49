// Sound files made by the tests themselves from known signals: WAVE images written byte by
// byte, FLAC through libFLAC's encoder, MP3 and WMA through FFmpeg's encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// Interleaved 16-bit samples of a sine per channel (frequency `hz[c]` on channel c).
std::vector<int16_t> MakeSine(int channels, int sampleRate, int frames,
                              const std::vector<double>& hz, double amplitude = 12000.0);
std::vector<uint8_t> ToBytes(const std::vector<int16_t>& samples);

// A canonical PCM WAVE image; `bitsPerSample` other than 16 writes the samples' low bytes
// scaled to that width, for the refusal tests.
std::vector<uint8_t> MakeWave(int channels, int sampleRate, int bitsPerSample,
                              const std::vector<int16_t>& samples);

// A FLAC file image; at 24 bits the 16-bit samples are scaled up.
std::vector<uint8_t> EncodeFlac(int channels, int sampleRate, const std::vector<int16_t>& samples,
                                int bitsPerSample = 16);

// Encodes with FFmpeg into `osPath`: container "mp3" with codec "libmp3lame", or "asf" with
// "wmav2". False when this FFmpeg build lacks the encoder.
bool EncodeWithFFmpeg(const std::string& osPath, const char* container, const char* codecName,
                      int channels, int sampleRate, const std::vector<int16_t>& samples);

void WriteFile(const std::string& osPath, const std::vector<uint8_t>& bytes);

}  // namespace soundtest
