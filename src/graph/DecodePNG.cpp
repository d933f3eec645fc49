/*
 * Decodes an in-memory PNG with libpng into a new CSurface of 8-bit RGBA rows. ReadFromMemory
 * feeds libpng from the buffer, and any libpng error reaches JumpOnError, which longjmps back to
 * the setjmp in RunDecode. Decode creates the libpng structures, runs RunDecode, always destroys
 * them, and releases the image on failure.
 */
#include "graph/DecodePNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace cgdecoder {
namespace {

// Everything the decode touches after setjmp lives here, outside the jumping frame, so a
// longjmp from libpng never skips a destructor or loses a pointer.
struct SPngRead {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    CSurface* image = nullptr;
    std::vector<png_bytep> rows;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<SPngRead*>(png_get_io_ptr(png));
    // position never exceeds size, so the subtraction cannot wrap; a short file raises a libpng
    // error instead of reading past data.
    if (count > state->size - state->position) png_error(png, "read past the end");
    std::memcpy(out, state->data + state->position, count);
    state->position += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Runs libpng over the state; false on any error. No C++ object with a destructor is created
// between setjmp and the end of this function.
bool RunDecode(SPngRead& state)
{
    if (setjmp(png_jmpbuf(state.png))) return false;

    png_set_read_fn(state.png, &state, ReadFromMemory);
    // Headers over the surface size limit fail inside png_read_info, before any image memory is
    // allocated.
    png_set_user_limits(state.png, CSurface::kMaxDimension, CSurface::kMaxDimension);
    // Caps any single chunk allocation at 64 MiB.
    png_set_chunk_malloc_max(state.png, 64u << 20);
    png_read_info(state.png, state.info);

    png_uint_32 width = png_get_image_width(state.png, state.info);
    png_uint_32 height = png_get_image_height(state.png, state.info);
    int colourType = png_get_color_type(state.png, state.info);
    int bitDepth = png_get_bit_depth(state.png, state.info);
    bool transparency = png_get_valid(state.png, state.info, PNG_INFO_tRNS) != 0;
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;

    // Each transform moves the row toward 4 bytes per pixel: palette to RGB, low-bit grey to 8
    // bits, tRNS to an alpha channel, 16 bits down to 8, grey to RGB, and a 0xFF filler byte after
    // RGB when there is no alpha.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state.png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(state.png);
    }
    if (transparency) png_set_tRNS_to_alpha(state.png);
    if (bitDepth == 16) png_set_strip_16(state.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(state.png);
    }
    if (!alpha) png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image run every interlace pass, so the final rows are complete.
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    // A row other than width * 4 bytes means the transforms did not reach RGBA8, which the surface
    // rows could not take.
    if (png_get_rowbytes(state.png, state.info) != static_cast<size_t>(width) * 4) {
        return false;
    }

    state.image = new CSurface;
    bool created =
        alpha ? state.image->Create(static_cast<int>(width), static_cast<int>(height), 32)
              : state.image->CreateOpaque(static_cast<int>(width), static_cast<int>(height));
    if (!created) return false;
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        state.rows[y] = state.image->GetPixelAddress(0, static_cast<int>(y));
    }
    png_read_image(state.png, state.rows.data());
    return true;
}

}  // namespace

CSurface* CDecodePNG::Decode(const uint8_t* data, size_t size)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    SPngRead state;
    state.data = data;
    state.size = size;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (state.png == nullptr) return nullptr;
    state.info = png_create_info_struct(state.png);
    bool decoded = false;
    try {
        decoded = state.info != nullptr && RunDecode(state);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    if (!decoded) {
        if (state.image) state.image->Release();
        return nullptr;
    }
    return state.image;
}

}  // namespace cgdecoder
