/*
 * Builds sound test inputs from known signals: MakeSine produces interleaved 16-bit samples, which
 * ToBytes copies raw, MakeWave wraps in a PCM WAVE image, EncodeFlac turns into an in-memory FLAC
 * image and EncodeWithFFmpeg encodes straight into a file. The FLAC path hands libFLAC three
 * callbacks that share one SFlacOutput buffer and cursor, so the encoder can seek back and rewrite
 * its header once it finishes. The FFmpeg path opens the codec, stream and file in a fixed order,
 * feeds planar frames of the encoder's size, then flushes and writes the trailer. WriteFile saves
 * any of the byte images to disk.
 */
#include "SoundTestFiles.h"

#include "foundation/FileImageMaker.h"

#include <FLAC/stream_encoder.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace soundtest {

// Channel c's sample at frame i is amplitude·sin(2π·hz[c]·i/sampleRate), rounded to the nearest
// integer, so hz needs at least `channels` entries. For example, at 44100 Hz with hz[c] = 441,
// frame 25 is a quarter period and holds 12000 with the default amplitude. The amplitude must stay
// within 32767 for the int16_t cast to keep the value.
std::vector<int16_t> MakeSine(int channels, int sampleRate, int frames,
                              const std::vector<double>& hz, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double value = amplitude * std::sin(2.0 * M_PI * hz[c] * i / sampleRate);
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(value));
        }
    }
    return samples;
}

// Copies the samples' raw bytes, two per sample in the host's byte order, with no header.
std::vector<uint8_t> ToBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> MakeWave(int channels, int sampleRate, int bitsPerSample,
                              const std::vector<int16_t>& samples)
{
    // Every size below derives from bytesPerSample: 2 channels of 16 bits give a block align of 4
    // and, at 44100 Hz, a byte rate of 176400.
    int bytesPerSample = bitsPerSample / 8;
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * bytesPerSample);
    fileimage::CFileImageMaker maker;
    maker.WriteBytes("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk,
    // the 8-byte data chunk header, then the samples.
    maker.WriteUInt32(36 + dataSize);
    maker.WriteBytes("WAVE", 4);
    maker.WriteBytes("fmt ", 4);
    // A 16-byte fmt body with format tag 1 (integer PCM), the canonical minimum.
    maker.WriteUInt32(16);
    maker.WriteUInt16(1);
    maker.WriteUInt16(static_cast<uint16_t>(channels));
    maker.WriteUInt32(static_cast<uint32_t>(sampleRate));
    maker.WriteUInt32(static_cast<uint32_t>(sampleRate * channels * bytesPerSample));
    maker.WriteUInt16(static_cast<uint16_t>(channels * bytesPerSample));
    maker.WriteUInt16(static_cast<uint16_t>(bitsPerSample));
    maker.WriteBytes("data", 4);
    maker.WriteUInt32(dataSize);
    // Each 16-bit sample is rescaled to the declared width so the data chunk is exactly dataSize
    // bytes long.
    for (int16_t sample : samples) {
        if (bitsPerSample == 8) {
            // 8-bit WAVE samples are unsigned: the high byte is kept and offset by 128, so -32768
            // becomes 0 and 0 becomes 128.
            maker.WriteByte(static_cast<uint8_t>((sample >> 8) + 128));
        } else if (bitsPerSample == 24) {
            // A zero low byte ahead of the sample's two bytes makes the 24-bit value the sample
            // times 256.
            maker.WriteByte(0);
            maker.WriteUInt16(static_cast<uint16_t>(sample));
        } else {
            maker.WriteUInt16(static_cast<uint16_t>(sample));
        }
    }
    return maker.GetBytes();
}

namespace {

// A growing byte image and a write cursor shared by the three callbacks; after a seek the cursor
// can sit before the end.
struct SFlacOutput {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// Writes at the cursor and grows the vector only when the write runs past its end, so a rewrite
// after SeekFlac overwrites bytes in place instead of appending.
FLAC__StreamEncoderWriteStatus WriteFlac(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                         size_t bytes, uint32_t, uint32_t, void* client)
{
    auto* output = static_cast<SFlacOutput*>(client);
    if (output->position + bytes > output->bytes.size())
        output->bytes.resize(output->position + bytes);
    std::memcpy(output->bytes.data() + output->position, buffer, bytes);
    output->position += bytes;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// With seek and tell supplied, libFLAC can seek back at finish to rewrite the stream header with
// final values; here a seek only moves the cursor and never fails.
FLAC__StreamEncoderSeekStatus SeekFlac(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                       void* client)
{
    static_cast<SFlacOutput*>(client)->position = static_cast<size_t>(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

// Reports the cursor so libFLAC can record positions it later seeks back to.
FLAC__StreamEncoderTellStatus TellFlac(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                       void* client)
{
    *offset = static_cast<SFlacOutput*>(client)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

std::vector<uint8_t> EncodeFlac(int channels, int sampleRate, const std::vector<int16_t>& samples,
                                int bitsPerSample)
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, static_cast<uint32_t>(channels));
    FLAC__stream_encoder_set_bits_per_sample(encoder, static_cast<uint32_t>(bitsPerSample));
    FLAC__stream_encoder_set_sample_rate(encoder, static_cast<uint32_t>(sampleRate));
    // Level 5 is libFLAC's default compression preset.
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    // The estimate is in frames (samples per channel): 8820 interleaved stereo samples give 4410.
    FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size() / channels);
    SFlacOutput output;
    // The metadata callback is null, and every callback casts the client pointer back to `output`,
    // so `output` must outlive the finish call below.
    if (FLAC__stream_encoder_init_stream(encoder, &WriteFlac, &SeekFlac, &TellFlac, nullptr,
                                         &output) != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        FLAC__stream_encoder_delete(encoder);
        throw std::runtime_error("FLAC encoder init");
    }
    // libFLAC takes 32-bit samples. At 24 bits each one is multiplied by 1 << 8 = 256 and at 16
    // bits by 1, which matches MakeWave's 24-bit scaling.
    std::vector<FLAC__int32> wide(samples.begin(), samples.end());
    for (FLAC__int32& sample : wide) sample *= 1 << (bitsPerSample - 16);
    // The count passed is frames per channel, not interleaved samples.
    FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                             static_cast<uint32_t>(samples.size() / channels));
    // Finishing flushes the last block and triggers the header rewrite through SeekFlac, so
    // output.bytes is complete only after this call.
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return output.bytes;
}

// Returns false when the named encoder is absent, the output context cannot be made, or any
// opening step fails; a failed setup skips all encoding.
bool EncodeWithFFmpeg(const std::string& osPath, const char* container, const char* codecName,
                      int channels, int sampleRate, const std::vector<int16_t>& samples)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr) return false;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, container, osPath.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = sampleRate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->bit_rate = 128000;
    // A time base of one tick per sample frame lets each frame's pts simply be the index of its
    // first sample.
    context->time_base = AVRational{1, sampleRate};
    // Both encoders take planar samples: 16-bit for LAME, float for WMA.
    bool isFloat = codec->sample_fmts[0] == AV_SAMPLE_FMT_FLTP;
    // Only the encoder's first listed format is checked; anything other than float planar is given
    // 16-bit planar.
    context->sample_fmt = isFloat ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16P;
    // Containers that want codec setup in their header get it as global extradata, and the flag
    // has to be set before avcodec_open2 so the encoder produces that extradata.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The short-circuit order matters: parameters are copied only after the codec opens, the file
    // opens only after that, and the header is written last. A false isOk skips the frame loop and
    // the trailer but still reaches the cleanup.
    bool isOk = avcodec_open2(context, codec, nullptr) >= 0 &&
                avcodec_parameters_from_context(stream->codecpar, context) >= 0 &&
                avio_open(&format->pb, osPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                avformat_write_header(format, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Sends one frame, or null to flush, then writes every packet that is ready, with timestamps
    // rescaled from the codec's per-sample time base to the stream's.
    auto drain = [&](AVFrame* input) {
        avcodec_send_frame(context, input);
        while (avcodec_receive_packet(context, packet) >= 0) {
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    size_t frames = samples.size() / channels;
    // Encoders with a fixed frame size get exactly that many samples per frame, and a zero
    // frame_size falls back to 1024. The last frame holds the remainder: 2000 frames at 1152 per
    // frame give 1152, then 848.
    int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    for (size_t start = 0; isOk && start < frames; start += frameSize) {
        int count = static_cast<int>(std::min<size_t>(frameSize, frames - start));
        frame->nb_samples = count;
        frame->format = context->sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        // A fresh buffer is allocated on each pass because av_frame_unref below releases the
        // previous one.
        av_frame_get_buffer(frame, 0);
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < count; ++i) {
                int16_t sample = samples[(start + i) * channels + c];
                if (isFloat) {
                    // Dividing by 32768 maps samples into [-1, 1): -32768 becomes -1.0 and 16384
                    // becomes 0.5.
                    reinterpret_cast<float*>(frame->data[c])[i] = sample / 32768.0f;
                } else {
                    reinterpret_cast<int16_t*>(frame->data[c])[i] = sample;
                }
            }
        }
        frame->pts = static_cast<int64_t>(start);
        drain(frame);
        av_frame_unref(frame);
    }
    if (isOk) {
        // A null frame flushes the encoder's delayed packets before the trailer is written.
        drain(nullptr);
        av_write_trailer(format);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    // The I/O handle exists only if avio_open succeeded, and it must be closed before the context
    // is freed.
    if (format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
    return isOk;
}

// Writes the image in binary mode, replacing any existing file; no failure is reported.
void WriteFile(const std::string& osPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream stream(osPath, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

}  // namespace soundtest
