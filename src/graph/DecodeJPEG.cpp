/*
 * Decodes an in-memory JPEG with libjpeg into a new opaque CSurface. libjpeg reports fatal errors
 * through error_exit, which here longjmps back to the setjmp in RunDecode. All state that must
 * outlive the jump lives in SJpegRead, so Decode can always destroy the decompressor and release a
 * partly built image. Library messages are discarded.
 */
#include "graph/DecodeJPEG.h"

#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <vector>

namespace cgdecoder {
namespace {

struct SJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// State kept outside the jumping frame (see DecodePNG.cpp for the same rule).
struct SJpegRead {
    jpeg_decompress_struct info;
    SJpegError error;
    CSurface* image = nullptr;
    std::vector<uint8_t> row;
};

bool RunDecode(SJpegRead& state, const uint8_t* data, size_t size)
{
    // A jump lands here with a nonzero value and the decode fails; Decode then releases the image
    // if one was made.
    if (setjmp(state.error.jump)) return false;
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK) return false;
    if (state.info.image_width == 0 || state.info.image_height == 0 ||
        state.info.image_width > CSurface::kMaxDimension ||
        state.info.image_height > CSurface::kMaxDimension) {
        return false;
    }
    // Requests RGB output; if the library cannot deliver 3 components the check below rejects the
    // image, so each row holds exactly width * 3 bytes.
    state.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&state.info);
    if (state.info.output_components != 3) return false;

    const int width = static_cast<int>(state.info.output_width);
    const int height = static_cast<int>(state.info.output_height);
    state.image = new CSurface;
    if (!state.image->CreateOpaque(width, height)) return false;
    state.row.resize(static_cast<size_t>(width) * 3);
    while (state.info.output_scanline < state.info.output_height) {
        int y = static_cast<int>(state.info.output_scanline);
        JSAMPROW rowPointer = state.row.data();
        if (jpeg_read_scanlines(&state.info, &rowPointer, 1) != 1) return false;
        uint8_t* target = state.image->GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            target[x * 4 + 0] = state.row[x * 3 + 0];
            target[x * 4 + 1] = state.row[x * 3 + 1];
            target[x * 4 + 2] = state.row[x * 3 + 2];
            target[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

}  // namespace

CSurface* CDecodeJPEG::Decode(const uint8_t* data, size_t size)
{
    if (size < 4) return nullptr;
    SJpegRead state{};
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = JumpOnError;
    state.error.manager.output_message = IgnoreMessage;
    bool decoded = false;
    // Allocation failures from new or the row vector arrive as bad_alloc rather than through
    // libjpeg, and become an ordinary failure.
    try {
        decoded = RunDecode(state, data, size);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    jpeg_destroy_decompress(&state.info);
    if (!decoded) {
        if (state.image) state.image->Release();
        return nullptr;
    }
    return state.image;
}

}  // namespace cgdecoder
