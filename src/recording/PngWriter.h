// Writes 8-bit RGBA images as PNG files through libpng: the frames of a recording.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPngWriter {
public:
    // Rows top to bottom, 4 bytes per pixel (red, green, blue, alpha), `pitch` bytes apart.
    // The file is written beside its place and renamed into it, so it is whole or absent.
    // With `isOpaque` the alpha channel is left out of the file.
    bool Write(std::string_view internalPath, const uint8_t* rgba, int width, int height, int pitch,
               bool isOpaque);
    // The encoded file in memory.
    bool Encode(const uint8_t* rgba, int width, int height, int pitch, bool isOpaque,
                std::vector<uint8_t>& png);
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(std::string message);

    std::string m_error;
};
