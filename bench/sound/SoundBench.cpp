// Opening costs of the decoders and the per-frame cost of placing a voice.
#include "sound/Audio3D.h"
#include "sound/FLACDecoder.h"
#include "sound/PcmConvert.h"
#include "sound/WaveHeader.h"

#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One rate serves the generated signal, the FLAC stream header and the byte count reported after
// decoding.
constexpr int kRate = 44100;

// Ten seconds of a stereo chord, as interleaved 16-bit samples.
std::vector<int16_t> TenSecondsOfStereo()
{
    // 44100 × 10 × 2 = 882,000 values: 441,000 frames of left and right samples interleaved.
    std::vector<int16_t> samples(size_t{kRate} * 10 * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The left peak is at most 8000 + 3000 = 11000 and the right at most 8000, both well
        // within the int16 range.
        samples[i * 2] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t) +
                                              3000 * std::sin(2 * M_PI * 660 * t));
        samples[i * 2 + 1] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 550 * t));
    }
    return samples;
}

// Encoder write callback. `client` is the vector given to init_stream, and every chunk is appended
// to it.
FLAC__StreamEncoderWriteStatus Append(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                      size_t bytes, uint32_t, uint32_t, void* client)
{
    auto* out = static_cast<std::vector<uint8_t>*>(client);
    out->insert(out->end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

std::vector<uint8_t> EncodeFlac(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    // The stream settings must come before init_stream; the FLAC encoder takes no settings once
    // initialised.
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kRate);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size() / 2);
    FLAC__stream_encoder_init_stream(encoder, &Append, nullptr, nullptr, nullptr, &out);
    // process_interleaved takes 32-bit samples, so the 16-bit values are widened first.
    std::vector<FLAC__int32> wide(samples.begin(), samples.end());
    FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                             static_cast<uint32_t>(samples.size() / 2));
    // finish flushes the last frames through Append before the encoder is deleted.
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return out;
}

void BM_DecodeFlacTenSeconds(benchmark::State& state)
{
    // Encoding happens once, outside timing; each iteration only decodes, with a new decoder.
    std::vector<uint8_t> flac = EncodeFlac(TenSecondsOfStereo());
    for (auto _ : state) {
        sound::CFLACDecoder decoder;
        bool isDecoded = decoder.Decode(flac.data(), flac.size());
        benchmark::DoNotOptimize(isDecoded);
    }
    // The count is decoded PCM, not compressed input: 44100 × 10 × 2 channels × 2 bytes =
    // 1,764,000 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRate * 10 * 4);
}
BENCHMARK(BM_DecodeFlacTenSeconds)->Unit(benchmark::kMillisecond);

void BM_AverageStereoToMonoTenSeconds(benchmark::State& state)
{
    std::vector<int16_t> samples = TenSecondsOfStereo();
    for (auto _ : state) {
        // The count passed is frames (441,000), not int16 values.
        std::vector<uint8_t> mono = sound::AverageStereoToMono(
            reinterpret_cast<const uint8_t*>(samples.data()), samples.size() / 2);
        benchmark::DoNotOptimize(mono.data());
    }
}
BENCHMARK(BM_AverageStereoToMonoTenSeconds)->Unit(benchmark::kMillisecond);

void BM_Calculate3D(benchmark::State& state)
{
    // The volume falls linearly from 1 at distance 0 to 0 at distance 1.
    static constexpr sound::SCurvePoint kLinear[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    static constexpr sound::SCone kCone{2.618f, 5.760f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};
    sound::CAudio3D audio3D;
    sound::SListener listener;
    listener.cone = &kCone;
    sound::SEmitter emitter;
    emitter.curveDistanceScaler = 14.0f;
    emitter.volumeCurve = kLinear;
    float angle = 0.0f;
    for (auto _ : state) {
        // Steps 0.01 rad per call around a circle of radius 3 at height 1.5, so every Calculate
        // sees a new position. About 628 calls make one full turn.
        angle += 0.01f;
        emitter.position = {3.0f * std::cos(angle), 1.5f, 3.0f * std::sin(angle)};
        benchmark::DoNotOptimize(audio3D.Calculate(listener, emitter));
    }
}
BENCHMARK(BM_Calculate3D);

}  // namespace
