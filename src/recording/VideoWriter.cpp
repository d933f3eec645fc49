/*
 * Records an MP4 from RGBA frames and optional interleaved stereo float audio using FFmpeg's
 * libraries. Open checks the size and rate, builds the MP4 muxer for a ".part" file next to the
 * target, opens an H.264 encoder (or MPEG-4 if libx264 is absent) and, when a sample rate is
 * given, an AAC encoder, then opens the file and writes the header. WriteFrame converts each frame
 * to YUV 4:2:0 and encodes it. WriteAudio buffers samples until whole encoder frames can be
 * filled. Close drains the encoders, writes the trailer and renames the part file onto the path;
 * Abort deletes it instead. Both end in Release.
 */
#include "recording/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

CVideoWriter::~CVideoWriter()
{
    Abort();
}

bool CVideoWriter::Fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool CVideoWriter::FailAv(const char* step, int code)
{
    // av_strerror fills the zeroed buffer, giving messages such as "writing: " followed by
    // FFmpeg's text for the code.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return Fail(std::string(step) + ": " + text);
}

const char* CVideoWriter::GetVideoCodecName() const
{
    // Gives an empty name before an encoder context exists, and again after Release.
    return m_video != nullptr && m_video->codec != nullptr ? m_video->codec->name : "";
}

bool CVideoWriter::Open(const std::string& osPath, int width, int height, double framesPerSecond,
                        uint32_t audioSampleRate)
{
    // Discards any unfinished recording, together with its part file, before a new one starts.
    Abort();
    m_error.clear();
    // 4:2:0 chroma halves both dimensions, and ConvertToYuv420 reads pixels in 2x2 blocks, so a
    // width of 641 is rejected.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) {
        return Fail("the video size must be even and positive");
    }
    // Written as !(x > 0) so that a NaN rate fails as well.
    if (!(framesPerSecond > 0.0) || framesPerSecond > 1000.0) {
        return Fail("the frame rate must lie between 0 and 1000");
    }
    m_width = width;
    m_height = height;
    m_frameCount = 0;
    m_path = osPath;
    // Everything is written to this path; only a successful Close renames it onto m_path.
    m_temporaryPath = osPath + ".part";
    // The encoders' statistics are not for the user; errors still show.
    av_log_set_level(AV_LOG_ERROR);
    int code = avformat_alloc_output_context2(&m_format, nullptr, "mp4", m_temporaryPath.c_str());
    if (code < 0 || m_format == nullptr) return FailAv("MP4 output", code);
    if (!OpenVideo(framesPerSecond)) {
        Abort();
        return false;
    }
    // A sample rate of 0 means no sound track; m_audio then stays null, and WriteAudio and Close
    // check for that.
    if (audioSampleRate != 0 && !OpenAudio(audioSampleRate)) {
        Abort();
        return false;
    }
    m_packet = av_packet_alloc();
    if (m_packet == nullptr) {
        Abort();
        return Fail("out of memory");
    }
    // The file is opened only after the streams have their encoder parameters, because the header
    // written next needs them.
    code = avio_open(&m_format->pb, m_temporaryPath.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) {
        FailAv("opening the file", code);
        Abort();
        return false;
    }
    code = avformat_write_header(m_format, nullptr);
    if (code < 0) {
        FailAv("writing the header", code);
        Abort();
        return false;
    }
    return true;
}

bool CVideoWriter::OpenVideo(double framesPerSecond)
{
    // Prefers libx264 by name and falls back to FFmpeg's built-in MPEG-4 Part 2 encoder.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr) return Fail("no H.264 or MPEG-4 video encoder");
    m_videoStream = avformat_new_stream(m_format, nullptr);
    m_video = avcodec_alloc_context3(codec);
    m_videoFrame = av_frame_alloc();
    if (m_videoStream == nullptr || m_video == nullptr || m_videoFrame == nullptr) {
        return Fail("out of memory");
    }
    // The rate becomes a fraction with terms of at most 100000; 30.0 becomes 30/1, so the time
    // base is 1/30 and each pts step is one frame.
    const AVRational rate = av_d2q(framesPerSecond, 100000);
    m_video->width = m_width;
    m_video->height = m_height;
    m_video->pix_fmt = AV_PIX_FMT_YUV420P;
    m_video->framerate = rate;
    m_video->time_base = av_inv_q(rate);
    // A keyframe at least every 30 frames.
    m_video->gop_size = 30;
    // MPEG-4 gets a fixed bit-rate target of 8 Mbit/s, while H.264 (reached only through libx264
    // here) uses constant quality 18 with the veryfast preset, set through the encoder's private
    // options.
    if (codec->id == AV_CODEC_ID_MPEG4) m_video->bit_rate = 8000000;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(m_video->priv_data, "preset", "veryfast", 0);
        av_opt_set(m_video->priv_data, "crf", "18", 0);
    }
    if (!OpenEncoder(m_video, codec, m_videoStream, "opening the video encoder")) return false;
    m_videoStream->avg_frame_rate = rate;
    m_videoFrame->format = AV_PIX_FMT_YUV420P;
    m_videoFrame->width = m_width;
    m_videoFrame->height = m_height;
    // Allocates the Y, U and V planes with FFmpeg's default alignment, so line sizes may exceed
    // the width.
    const int code = av_frame_get_buffer(m_videoFrame, 0);
    if (code < 0) return FailAv("video frame", code);
    return true;
}

// Opens a configured encoder and gives its parameters and time base to its stream.
bool CVideoWriter::OpenEncoder(AVCodecContext* context, const AVCodec* codec, AVStream* stream,
                               const char* step)
{
    // The MP4 muxer wants codec headers in the container, and the flag has to be set before
    // avcodec_open2.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int code = avcodec_open2(context, codec, nullptr);
    if (code < 0) return FailAv(step, code);
    code = avcodec_parameters_from_context(stream->codecpar, context);
    if (code < 0) return FailAv(step, code);
    // This is only the requested base; avformat_write_header may change it, which is why Encode
    // rescales each packet.
    stream->time_base = context->time_base;
    return true;
}

bool CVideoWriter::OpenAudio(uint32_t sampleRate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) return Fail("no AAC encoder");
    m_audioStream = avformat_new_stream(m_format, nullptr);
    m_audio = avcodec_alloc_context3(codec);
    m_audioFrame = av_frame_alloc();
    if (m_audioStream == nullptr || m_audio == nullptr || m_audioFrame == nullptr) {
        return Fail("out of memory");
    }
    // Planar float stereo in the default two-channel layout; the time base of 1/sampleRate makes
    // pts count samples.
    m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_audio->sample_rate = static_cast<int>(sampleRate);
    av_channel_layout_default(&m_audio->ch_layout, 2);
    m_audio->bit_rate = 192000;
    m_audio->time_base = AVRational{1, static_cast<int>(sampleRate)};
    if (!OpenEncoder(m_audio, codec, m_audioStream, "opening the audio encoder")) return false;
    m_audioFrame->format = AV_SAMPLE_FMT_FLTP;
    m_audioFrame->sample_rate = m_audio->sample_rate;
    // The opened encoder reports its frame size (1024 is the fallback when it reports 0), and
    // EncodeAudioFrames always fills exactly this many samples per frame.
    m_audioFrame->nb_samples = m_audio->frame_size > 0 ? m_audio->frame_size : 1024;
    int code = av_channel_layout_copy(&m_audioFrame->ch_layout, &m_audio->ch_layout);
    if (code < 0) return FailAv("audio frame", code);
    code = av_frame_get_buffer(m_audioFrame, 0);
    if (code < 0) return FailAv("audio frame", code);
    return true;
}

void CVideoWriter::ConvertToYuv420(const uint8_t* rgba, int pitch, int width, int height,
                                   uint8_t* y, int yPitch, uint8_t* u, int uPitch, uint8_t* v,
                                   int vPitch)
{
    // Integer BT.601 limited-range luma: black (0,0,0) gives (128 >> 8) + 16 = 16, and white
    // (255,255,255) gives (56228 >> 8) + 16 = 235.
    auto luma = [](int r, int g, int b) { return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16; };
    for (int row = 0; row < height; ++row) {
        const uint8_t* pixel = rgba + static_cast<ptrdiff_t>(row) * pitch;
        uint8_t* target = y + static_cast<ptrdiff_t>(row) * yPitch;
        for (int x = 0; x < width; ++x, pixel += 4) target[x] = luma(pixel[0], pixel[1], pixel[2]);
    }
    // Each U and V sample comes from the rounded average of a 2x2 block; pixel[4] to pixel[6]
    // belong to the right-hand neighbour.
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                const uint8_t* pixel =
                    rgba + static_cast<ptrdiff_t>(row * 2 + dy) * pitch + x * 2 * 4;
                r += pixel[0] + pixel[4];
                g += pixel[1] + pixel[5];
                b += pixel[2] + pixel[6];
            }
            r = (r + 2) / 4;
            g = (g + 2) / 4;
            b = (b + 2) / 4;
            // The weights of each row sum to 0, so any grey gives 128 for both U and V.
            u[static_cast<ptrdiff_t>(row) * uPitch + x] =
                static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            v[static_cast<ptrdiff_t>(row) * vPitch + x] =
                static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

bool CVideoWriter::WriteFrame(const uint8_t* rgba, int pitch)
{
    if (!IsOpen()) return Fail("no video is open");
    if (rgba == nullptr || pitch < m_width * 4) return Fail("not an RGBA frame");
    // The encoder may still hold a reference to the previous frame's buffers; this gives the frame
    // its own writable buffers before they are overwritten.
    int code = av_frame_make_writable(m_videoFrame);
    if (code < 0) return FailAv("video frame", code);
    ConvertToYuv420(rgba, pitch, m_width, m_height, m_videoFrame->data[0],
                    m_videoFrame->linesize[0], m_videoFrame->data[1], m_videoFrame->linesize[1],
                    m_videoFrame->data[2], m_videoFrame->linesize[2]);
    // pts counts frames in the 1/fps time base.
    m_videoFrame->pts = m_frameCount++;
    return Encode(m_video, m_videoStream, m_videoFrame);
}

bool CVideoWriter::WriteAudio(const float* stereo, uint32_t frames)
{
    if (!IsOpen()) return Fail("no video is open");
    if (m_audio == nullptr) return Fail("the video has no sound track");
    // `frames` counts stereo pairs, so 2 * frames floats are appended.
    m_pendingAudio.insert(m_pendingAudio.end(), stereo, stereo + static_cast<size_t>(frames) * 2);
    return EncodeAudioFrames(false);
}

bool CVideoWriter::EncodeAudioFrames(bool isFlushing)
{
    const size_t frameSamples = static_cast<size_t>(m_audioFrame->nb_samples);
    size_t used = 0;
    // Encodes whole frames while enough samples are pending; when flushing, it also encodes the
    // partial rest padded with silence. With 1024-sample frames and 2500 pending pairs, two frames
    // take 2048 pairs and 452 stay; a flush then sends 452 samples plus 572 zeros.
    while (m_pendingAudio.size() - used >= frameSamples * 2 ||
           (isFlushing && used < m_pendingAudio.size())) {
        int code = av_frame_make_writable(m_audioFrame);
        if (code < 0) return FailAv("audio frame", code);
        auto* left = reinterpret_cast<float*>(m_audioFrame->data[0]);
        auto* right = reinterpret_cast<float*>(m_audioFrame->data[1]);
        const size_t available = (m_pendingAudio.size() - used) / 2;
        const size_t count = std::min(available, frameSamples);
        for (size_t i = 0; i < frameSamples; ++i) {
            const bool hasSample = i < count;
            // Samples are clamped to [-1, 1] before they reach the encoder.
            left[i] = hasSample ? std::clamp(m_pendingAudio[used + i * 2], -1.0f, 1.0f) : 0.0f;
            right[i] = hasSample ? std::clamp(m_pendingAudio[used + i * 2 + 1], -1.0f, 1.0f) : 0.0f;
        }
        used += count * 2;
        m_audioFrame->pts = m_audioSamples;
        // pts advances by a full frame even for a padded final frame, matching the samples
        // actually sent.
        m_audioSamples += static_cast<int64_t>(frameSamples);
        if (!Encode(m_audio, m_audioStream, m_audioFrame)) return false;
    }
    // The consumed samples are erased once, after the loop, instead of shifting the buffer for
    // every frame.
    m_pendingAudio.erase(m_pendingAudio.begin(),
                         m_pendingAudio.begin() + static_cast<ptrdiff_t>(used));
    return true;
}

bool CVideoWriter::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    // A null frame puts the encoder into draining mode, and the loop below then takes out every
    // remaining packet.
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) return FailAv("encoding", code);
    for (;;) {
        code = avcodec_receive_packet(codec, m_packet);
        // EAGAIN means the encoder wants more input; EOF means a drain has finished. In both cases
        // every ready packet has been written.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return FailAv("encoding", code);
        // Converts packet times from the encoder's time base to the stream's, which may differ
        // after the header was written.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        code = av_interleaved_write_frame(m_format, m_packet);
        if (code < 0) return FailAv("writing", code);
    }
}

bool CVideoWriter::Close()
{
    if (!IsOpen()) return Fail("no video is open");
    // Video is drained first, then the pending audio including its padded rest, then the audio
    // encoder; the trailer is written only if all of that succeeded.
    bool isWritten = Encode(m_video, m_videoStream, nullptr);
    if (isWritten && m_audio != nullptr) {
        isWritten = EncodeAudioFrames(true) && Encode(m_audio, m_audioStream, nullptr);
    }
    if (isWritten) {
        const int code = av_write_trailer(m_format);
        if (code < 0) isWritten = FailAv("writing the trailer", code);
    }
    // The file is closed in every case, before it is renamed or removed.
    avio_closep(&m_format->pb);
    if (isWritten && std::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        isWritten = Fail("the file cannot be put in place");
    }
    // On any failure the part file is deleted, and m_path is left untouched.
    if (!isWritten) std::remove(m_temporaryPath.c_str());
    Release();
    return isWritten;
}

void CVideoWriter::Abort()
{
    // pb is set only once avio_open has succeeded, so the part file is removed only when it was
    // opened.
    if (m_format != nullptr && m_format->pb != nullptr) {
        avio_closep(&m_format->pb);
        std::remove(m_temporaryPath.c_str());
    }
    Release();
}

void CVideoWriter::Release()
{
    // These free calls also null the pointers. avformat_free_context frees the streams too, so the
    // stream pointers are only cleared.
    av_packet_free(&m_packet);
    av_frame_free(&m_audioFrame);
    avcodec_free_context(&m_audio);
    av_frame_free(&m_videoFrame);
    avcodec_free_context(&m_video);
    if (m_format != nullptr) avformat_free_context(m_format);
    m_format = nullptr;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_pendingAudio.clear();
    // Resets the audio pts counter so that the next recording starts at 0.
    m_audioSamples = 0;
}
