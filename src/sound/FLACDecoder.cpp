/*
 * Decodes an in-memory FLAC image with libFLAC, feeding it the caller's bytes through read, seek,
 * tell, length and end callbacks; the image is not copied and must stay valid while Decode runs.
 * The Metadata callback records the STREAMINFO values. The Write callback checks each frame
 * against them and the byte limit, then appends its samples interleaved to m_pcm. Decode succeeds
 * only when decoding was not aborted, stream information was present and at least the announced
 * number of samples arrived. An MD5 mismatch is only traced.
 */
#include "sound/FLACDecoder.h"

#include "foundation/Trace.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sound {

namespace {

// A FLAC frame cannot decode to more than this many times its stream's bytes in any sane file;
// the up-front reservation is skipped beyond it so a forged sample count allocates nothing.
constexpr uint64_t kMaxReserveRatio = 256;

// Used with unique_ptr so that every return from Decode frees the libFLAC decoder.
struct SDecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

}  // namespace

// Every callback casts `client` back to the CFLACDecoder that Decode passes at initialisation.
struct CFLACDecoder::SCallbacks {
    static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                              size_t* bytes, void* client)
    {
        auto* self = static_cast<CFLACDecoder*>(client);
        // This cannot wrap, because Seek refuses offsets past the end and Read never advances past
        // what remains.
        size_t remaining = self->m_imageSize - self->m_readPosition;
        if (remaining == 0) {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }
        // Copies no more than libFLAC's buffer holds, and reports the count actually copied.
        size_t count = std::min(*bytes, remaining);
        std::memcpy(buffer, self->m_image + self->m_readPosition, count);
        self->m_readPosition += count;
        *bytes = count;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                              void* client)
    {
        auto* self = static_cast<CFLACDecoder*>(client);
        // An offset equal to the size is allowed and places the position at the end.
        if (offset > self->m_imageSize) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        self->m_readPosition = static_cast<size_t>(offset);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }

    static FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                              void* client)
    {
        *offset = static_cast<CFLACDecoder*>(client)->m_readPosition;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                  void* client)
    {
        *length = static_cast<CFLACDecoder*>(client)->m_imageSize;
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool IsEof(const FLAC__StreamDecoder*, void* client)
    {
        auto* self = static_cast<CFLACDecoder*>(client);
        return self->m_readPosition >= self->m_imageSize;
    }

    static void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                         void* client)
    {
        // Only STREAMINFO is used; any other block delivered is ignored.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
        auto* self = static_cast<CFLACDecoder*>(client);
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        // A total of 0 means the length is unknown, and the Write callback then aborts the first
        // frame.
        self->m_totalSamples = info.total_samples;
        self->m_sampleRate = info.sample_rate;
        self->m_channels = info.channels;
        self->m_bitsPerSample = info.bits_per_sample;
    }

    static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*,
                                                const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* client)
    {
        auto* self = static_cast<CFLACDecoder*>(client);
        const FLAC__FrameHeader& header = frame->header;
        // The stream's length must be known, and every frame must match the stream's layout.
        if (self->m_totalSamples == 0) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (header.bits_per_sample != 16) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (header.channels != 1 && header.channels != 2)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        // A frame whose channel count differs from STREAMINFO is refused, so the interleaving
        // stays uniform.
        if (header.channels != self->m_channels) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

        // Each sample takes two bytes per channel; for example, a 4096-sample stereo frame gives
        // 16384 bytes.
        size_t frameBytes = size_t{header.blocksize} * header.channels * 2;
        // The remaining budget is the limit minus what is already decoded; the min makes it 0
        // rather than wrapping if m_pcm has already reached the limit.
        if (frameBytes > self->m_maxPcmBytes - std::min(self->m_maxPcmBytes, self->m_pcm.size())) {
            TraceLine("FLAC stream decodes to more than %zu bytes\n", self->m_maxPcmBytes);
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Depending on the header's numbering type, a first frame has sample number 0 or frame
        // number 0.
        bool isFirstFrame = header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
                                ? header.number.sample_number == 0
                                : header.number.frame_number == 0;
        if (isFirstFrame) {
            // For example, 1,000,000 stereo samples announce 4,000,000 bytes. This is reserved
            // only if it is within the byte limit and at most 256 times the image size, so a 1 KB
            // image reserves at most 256 KB.
            uint64_t announced = self->m_totalSamples * header.channels * 2;
            if (announced <= self->m_maxPcmBytes &&
                announced <= uint64_t{self->m_imageSize} * kMaxReserveRatio) {
                self->m_pcm.reserve(static_cast<size_t>(announced));
            }
        }
        size_t offset = self->m_pcm.size();
        // The vector is grown first, then filled in place through `out`.
        self->m_pcm.resize(offset + frameBytes);
        uint8_t* out = self->m_pcm.data() + offset;
        for (uint32_t i = 0; i < header.blocksize; ++i) {
            for (uint32_t channel = 0; channel < header.channels; ++channel) {
                // The narrowing keeps the value, since only 16-bit frames get this far.
                int16_t sample = static_cast<int16_t>(buffer[channel][i]);
                // Samples are stored in host byte order.
                std::memcpy(out, &sample, 2);
                out += 2;
            }
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void*)
    {
        // Errors are only traced; whether decoding continues is libFLAC's decision.
        TraceLine("%s\n", FLAC__StreamDecoderErrorStatusString[status]);
    }
};

bool CFLACDecoder::Decode(const uint8_t* image, size_t size)
{
    // Everything is reset so that no values from a previous Decode count towards this one.
    m_totalSamples = 0;
    m_sampleRate = 0;
    m_channels = 0;
    m_bitsPerSample = 0;
    m_pcm.clear();
    m_image = image;
    m_imageSize = size;
    m_readPosition = 0;

    std::unique_ptr<FLAC__StreamDecoder, SDecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) {
        TraceLine("FLAC__stream_decoder_new is null\n");
        return false;
    }
    // The MD5 result is only known when the decoder is finished.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    FLAC__StreamDecoderInitStatus status = FLAC__stream_decoder_init_stream(
        decoder.get(), &SCallbacks::Read, &SCallbacks::Seek, &SCallbacks::Tell, &SCallbacks::Length,
        &SCallbacks::IsEof, &SCallbacks::Write, &SCallbacks::Metadata, &SCallbacks::Error, this);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        TraceLine("FLAC__stream_decoder_init_file is not OK\n");
        return false;
    }
    bool isDecoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // The state is read before finish, because finish returns the decoder to the uninitialised
    // state.
    FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
    // A false result here is only traced and does not fail the decode.
    if (!FLAC__stream_decoder_finish(decoder.get())) {
        TraceLine("FLAC stream fails its MD5 check\n");
    }
    // Covers a libFLAC failure and an abort from the Write callback; m_pcm keeps whatever was
    // decoded before the abort.
    if (!isDecoded || state == FLAC__STREAM_DECODER_ABORTED) {
        TraceLine("FLAC decoding stopped: %s\n", FLAC__StreamDecoderStateString[state]);
        return false;
    }
    if (m_channels == 0 || m_totalSamples == 0) {
        TraceLine("FLAC stream without stream information or length\n");
        return false;
    }
    // For example, 16384 bytes of stereo PCM make 4096 sample frames.
    uint64_t decodedFrames = m_pcm.size() / (m_channels * 2);
    // Fewer samples than announced fails; more are accepted.
    if (decodedFrames < m_totalSamples) {
        TraceLine("FLAC stream ends after %llu of %llu samples\n",
                  static_cast<unsigned long long>(decodedFrames),
                  static_cast<unsigned long long>(m_totalSamples));
        return false;
    }
    return true;
}

}  // namespace sound
