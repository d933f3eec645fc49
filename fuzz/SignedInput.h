// Fuzz inputs for readers that first test a signature: an input is taken as the body after the
// signature, so the fuzzer spends its time in the sections; an input that already starts with the
// signature is used as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// The 30-byte signature field of a motion file; the first 25 bytes are compared.
inline constexpr std::string_view kVMDHeader("Vocaloid Motion Data 0002\0\0\0\0\0", 30);
inline constexpr size_t kVMDSignatureSize = 25;

// `header` is what a real file starts with (it may hold zero bytes after the signature);
// `compared` is how many of its bytes make the signature.
inline std::vector<uint8_t> WithSignature(const uint8_t* data, size_t size, std::string_view header,
                                          size_t compared)
{
    std::vector<uint8_t> image;
    if (size >= compared && std::memcmp(data, header.data(), compared) == 0) {
        image.assign(data, data + size);
    } else {
        image.assign(header.begin(), header.end());
        image.insert(image.end(), data, data + size);
    }
    return image;
}
