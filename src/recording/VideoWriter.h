// Writes a recording as an MP4 file through libavformat and libavcodec: H.264 video (MPEG-4
// part 2 where libx264 is missing) from RGBA frames, and optionally AAC sound from float stereo
// samples. The file is written beside its place and renamed into it by Close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class CVideoWriter {
public:
    CVideoWriter() = default;
    ~CVideoWriter();
    CVideoWriter(const CVideoWriter&) = delete;
    CVideoWriter& operator=(const CVideoWriter&) = delete;

    // `osPath` is a path of the operating system (UTF-8). Width and height must be even;
    // `audioSampleRate` 0 writes no sound track.
    bool Open(const std::string& osPath, int width, int height, double framesPerSecond,
              uint32_t audioSampleRate);
    // One frame: rows top to bottom, 4 bytes per pixel (red, green, blue, alpha).
    bool WriteFrame(const uint8_t* rgba, int pitch);
    // Interleaved stereo samples (left, right, ...) in −1 … 1, in the order they play.
    bool WriteAudio(const float* stereo, uint32_t frames);
    // Flushes the encoders, finishes the file and puts it in place.
    bool Close();
    // Drops an unfinished file.
    void Abort();

    bool IsOpen() const { return m_format != nullptr; }
    const char* GetVideoCodecName() const;
    int64_t GetFrameCount() const { return m_frameCount; }
    const std::string& GetError() const { return m_error; }

    // RGBA to the three planes of 4:2:0 YUV with BT.601 studio range, each chroma sample the
    // mean of its 2 × 2 block.
    static void ConvertToYuv420(const uint8_t* rgba, int pitch, int width, int height, uint8_t* y,
                                int yPitch, uint8_t* u, int uPitch, uint8_t* v, int vPitch);

private:
    bool Fail(std::string message);
    bool FailAv(const char* step, int code);
    bool OpenVideo(double framesPerSecond);
    bool OpenAudio(uint32_t sampleRate);
    bool OpenEncoder(AVCodecContext* context, const AVCodec* codec, AVStream* stream,
                     const char* step);
    bool EncodeAudioFrames(bool isFlushing);
    // Sends a frame (null to flush) and writes every packet the encoder gives back.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    void Release();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVStream* m_videoStream = nullptr;
    AVFrame* m_videoFrame = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVStream* m_audioStream = nullptr;
    AVFrame* m_audioFrame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<float> m_pendingAudio;  // interleaved stereo not yet encoded
    int64_t m_audioSamples = 0;
    int64_t m_frameCount = 0;
    int m_width = 0;
    int m_height = 0;
    std::string m_path;
    std::string m_temporaryPath;
    std::string m_error;
};
