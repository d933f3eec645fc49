/*
 * Decodes a sound file held in memory with FFmpeg into interleaved signed 16-bit PCM at the
 * source's sample rate, keeping one or two channels. Stereo is optionally averaged to mono
 * afterwards. FFmpeg reads through custom I/O callbacks over an SMemoryInput, and any attempt to
 * open a further file named inside the image is refused. SDecodingState owns every FFmpeg object,
 * so each early return frees them. Packets of the chosen audio stream go to the decoder, each
 * received frame is converted by swresample and appended to m_pcm, and the total may not exceed
 * m_maxPcmBytes.
 */
#include "sound/SoundDecoder.h"

#include "foundation/Trace.h"
#include "sound/PcmConvert.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace sound {

namespace {

// Size of the buffer through which FFmpeg pulls bytes from the image.
constexpr int kIoBufferSize = 32768;
// Sample rates a voice can play.
constexpr int kMinSampleRate = 1000;
// The same range CSoundBuffer::Create accepts, so decoded sounds are never rejected there for
// their rate.
constexpr int kMaxSampleRate = 200000;

// The file image as FFmpeg's input: reads and seeks within memory only.
struct SMemoryInput {
    const uint8_t* data;
    size_t size;
    // Always at most size; SeekMemory rejects targets past the end.
    size_t position;
};

int ReadMemory(void* opaque, uint8_t* buffer, int bufferSize)
{
    auto* input = static_cast<SMemoryInput*>(opaque);
    size_t remaining = input->size - input->position;
    // At the end of the image FFmpeg is told end of file instead of being handed zero bytes.
    if (remaining == 0) return AVERROR_EOF;
    // Example: a 32768-byte request with 1000 bytes left copies 1000.
    size_t count = std::min(static_cast<size_t>(bufferSize), remaining);
    std::memcpy(buffer, input->data + input->position, count);
    input->position += count;
    return static_cast<int>(count);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* input = static_cast<SMemoryInput*>(opaque);
    int64_t size = static_cast<int64_t>(input->size);
    int64_t target;
    // The force flag only asks for more effort and changes nothing for memory, so it is masked off
    // before the mode is chosen.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // The size query returns the image length without moving the position.
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<int64_t>(input->position) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // Seeking to exactly the end is allowed and leaves the next read at end of file; anything
    // before 0 or past the end fails.
    if (target < 0 || target > size) return AVERROR(EINVAL);
    input->position = static_cast<size_t>(target);
    return target;
}

// A sound file may name other files or addresses (playlists, references); only the image
// itself is ever read.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**)
{
    TraceLine("sound decoder: refused to open \"%s\" named inside the file\n", url);
    // The permission error makes the demuxer fail that open, so nothing outside the image is read.
    return AVERROR(EPERM);
}

void QuietFFmpegOnce()
{
    static std::once_flag once;
    // Silences FFmpeg's logging once for the whole process; messages go through TraceLine instead.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

void TraceError(const char* what, int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    TraceLine("sound decoder: %s: %s\n", what, text);
}

// Owners of the FFmpeg objects of one decoding.
struct SDecodingState {
    SMemoryInput input{};
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    // Frees in dependency order: frame, packet, resampler, codec, then the format context. The I/O
    // context comes last, and its current buffer is freed through io->buffer because FFmpeg may
    // have replaced the one allocated in Decode.
    ~SDecodingState()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io != nullptr) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

}  // namespace

bool CSoundDecoder::Decode(const uint8_t* image, size_t size, std::string_view name,
                           bool isMonoWanted)
{
    // Outputs are reset first, so a failed decode leaves no channels, no rate and no PCM.
    m_isMonoWanted = isMonoWanted;
    m_channels = 0;
    m_sampleRate = 0;
    m_bitsPerSample = 0;
    m_pcm.clear();
    QuietFFmpegOnce();

    SDecodingState state;
    state.input = {image, size, 0};
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (ioBuffer == nullptr) return false;
    state.io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, &state.input, &ReadMemory, nullptr,
                                  &SeekMemory);
    if (state.io == nullptr) {
        // Until the I/O context exists, SDecodingState does not own this buffer, so it is freed
        // here.
        av_free(ioBuffer);
        return false;
    }
    state.format = avformat_alloc_context();
    if (state.format == nullptr) return false;
    state.format->pb = state.io;
    // With custom I/O flagged, closing the format context leaves the I/O context to the
    // destructor.
    state.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    state.format->io_open = &RefuseNestedOpen;

    std::string url(name);
    // FFmpeg frees the context on failure and sets the pointer to null, so the destructor then has
    // nothing to close.
    int result = avformat_open_input(&state.format, url.c_str(), nullptr, nullptr);
    if (result < 0) {
        TraceError("cannot open", result);
        return false;
    }
    result = avformat_find_stream_info(state.format, nullptr);
    if (result < 0) {
        TraceError("no stream information", result);
        return false;
    }
    const AVCodec* codec = nullptr;
    int streamIndex = av_find_best_stream(state.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || codec == nullptr) {
        // A valid index with no decoder is reported as decoder-not-found.
        TraceError("no audio stream", streamIndex < 0 ? streamIndex : AVERROR_DECODER_NOT_FOUND);
        return false;
    }
    AVStream* stream = state.format->streams[streamIndex];
    state.codec = avcodec_alloc_context3(codec);
    if (state.codec == nullptr) return false;
    result = avcodec_parameters_to_context(state.codec, stream->codecpar);
    // The decoder is opened only when the parameters were copied.
    if (result >= 0) result = avcodec_open2(state.codec, codec, nullptr);
    if (result < 0) {
        TraceError("cannot open the decoder", result);
        return false;
    }
    int sampleRate = state.codec->sample_rate;
    int sourceChannels = state.codec->ch_layout.nb_channels;
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate || sourceChannels <= 0) {
        TraceLine("sound decoder: unplayable format (%d Hz, %d channels)\n", sampleRate,
                  sourceChannels);
        return false;
    }
    // Decoding goes to the source's own channels up to stereo; mono is mixed by the shared rule.
    int outputChannels = sourceChannels == 1 ? 1 : 2;
    AVChannelLayout outputLayout;
    av_channel_layout_default(&outputLayout, outputChannels);
    AVChannelLayout inputLayout;
    if (av_channel_layout_copy(&inputLayout, &state.codec->ch_layout) < 0) return false;
    // An unspecified order has no channel meaning, so the default layout for that count is used,
    // letting the resampler map the channels.
    if (inputLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_uninit(&inputLayout);
        av_channel_layout_default(&inputLayout, sourceChannels);
    }
    // Input and output rates are equal: only the sample format and the channel layout are
    // converted.
    result = swr_alloc_set_opts2(&state.resampler, &outputLayout, AV_SAMPLE_FMT_S16, sampleRate,
                                 &inputLayout, state.codec->sample_fmt, sampleRate, 0, nullptr);
    // The copied layout is released whether or not the resampler was allocated.
    av_channel_layout_uninit(&inputLayout);
    if (result >= 0) result = swr_init(state.resampler);
    if (result < 0) {
        TraceError("cannot convert the samples", result);
        return false;
    }

    state.packet = av_packet_alloc();
    state.frame = av_frame_alloc();
    if (state.packet == nullptr || state.frame == nullptr) return false;

    // Bytes per output frame: 2 bytes per sample times 1 or 2 channels.
    size_t frameBytes = static_cast<size_t>(outputChannels) * 2;
    auto convertFrame = [&](const AVFrame* frame) -> bool {
        // The frame's own layout may change midstream; such frames are not convertible here.
        if (frame->sample_rate != sampleRate || frame->ch_layout.nb_channels != sourceChannels ||
            frame->format != state.codec->sample_fmt) {
            TraceLine("sound decoder: the stream changes its format\n");
            return false;
        }
        // An upper bound on the samples this call can output, including any held back by the
        // resampler.
        int capacity = swr_get_out_samples(state.resampler, frame->nb_samples);
        if (capacity < 0) return false;
        size_t offset = m_pcm.size();
        size_t needed = static_cast<size_t>(capacity) * frameBytes;
        // Remaining room under the cap; the min keeps the subtraction from wrapping once offset
        // exceeds the cap. With a cap of 1000 and an offset of 900, 160 needed bytes fail.
        if (needed > m_maxPcmBytes - std::min(m_maxPcmBytes, offset)) {
            TraceLine("sound decoder: the sound decodes to more than %zu bytes\n", m_maxPcmBytes);
            return false;
        }
        // Grows to the worst case, converts in place, then shrinks to what was really produced.
        m_pcm.resize(offset + needed);
        uint8_t* out = m_pcm.data() + offset;
        int converted =
            swr_convert(state.resampler, &out, capacity,
                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (converted < 0) return false;
        m_pcm.resize(offset + static_cast<size_t>(converted) * frameBytes);
        return true;
    };
    auto receiveFrames = [&]() -> bool {
        while (true) {
            int received = avcodec_receive_frame(state.codec, state.frame);
            // EAGAIN means more input is needed and EOF follows the final flush; both end this
            // round normally.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) {
                TraceError("decoding", received);
                return true;  // a damaged frame is skipped, as players do
            }
            bool isConverted = convertFrame(state.frame);
            // The frame is released before the next receive reuses it.
            av_frame_unref(state.frame);
            if (!isConverted) return false;
        }
    };

    // Reading ends at end of file or on any read error; either way, whatever was decoded so far is
    // kept.
    while ((result = av_read_frame(state.format, state.packet)) >= 0) {
        bool isOk = true;
        if (state.packet->stream_index == streamIndex) {
            int sent = avcodec_send_packet(state.codec, state.packet);
            // A rejected packet is only logged; frames already inside the decoder are still
            // collected.
            if (sent < 0 && sent != AVERROR(EAGAIN)) TraceError("decoding", sent);
            isOk = receiveFrames();
        }
        av_packet_unref(state.packet);
        if (!isOk) return false;
    }
    // An empty packet flushes the decoder, so its last buffered frames are received next.
    avcodec_send_packet(state.codec, nullptr);
    if (!receiveFrames()) return false;

    // A stream that produced no samples counts as a failure.
    if (m_pcm.empty()) {
        TraceLine("sound decoder: no samples in \"%s\"\n", url.c_str());
        return false;
    }
    m_sampleRate = static_cast<uint32_t>(sampleRate);
    m_bitsPerSample = 16;
    m_channels = static_cast<uint32_t>(outputChannels);
    // Mixing happens after decoding, with the same rule the WAVE and FLAC paths use.
    if (isMonoWanted && m_channels == 2) {
        m_pcm = AverageStereoToMono(m_pcm.data(), m_pcm.size() / 4);
        m_channels = 1;
    }
    return true;
}

}  // namespace sound
