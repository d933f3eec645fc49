/*
 * Serializes an SVMDImage into the VMD byte layout: a 30-byte signature and a 20-byte model name,
 * then counted sections of bone, morph, camera, light, self-shadow and IK keys in that order, with
 * every name cut or zero-padded to a fixed field. BuildString wraps Build for helpers that write
 * files from a string, and SetBoneCurve edits one channel of a bone key's 64-byte interpolation
 * block in place.
 */
#include "VMDImage.h"

#include "foundation/FileImageMaker.h"

#include <algorithm>
#include <cstring>

namespace test {
namespace {

// Cuts the name to the field and pads it with NUL bytes, so "arm" in a 15-byte field becomes 3
// bytes plus 12 zeros, and a name exactly as long as the field gets no terminator.
void WriteName(fileimage::CFileImageMaker& maker, const std::string& name, size_t field)
{
    std::string bytes = name.substr(0, field);
    bytes.resize(field, '\0');
    maker.WriteBytes(bytes.data(), bytes.size());
}

}  // namespace

std::vector<uint8_t> SVMDImage::Build() const
{
    fileimage::CFileImageMaker maker;
    WriteName(maker, "Vocaloid Motion Data 0002", 30);
    WriteName(maker, "test", 20);
    maker.WriteUInt32(static_cast<uint32_t>(bones.size()));
    // Each bone key takes 111 bytes (15 name, 4 frame, 12 position, 16 rotation, 64
    // interpolation), so the first key begins at byte 54, after the 50 header bytes and the 4-byte
    // count.
    for (const SVMDImageBoneKey& key : bones) {
        WriteName(maker, key.name, 15);
        maker.WriteUInt32(key.frame);
        for (float value : key.position) maker.WriteFloat(value);
        for (float value : key.rotation) maker.WriteFloat(value);
        maker.WriteBytes(key.interpolation, sizeof(key.interpolation));
    }
    maker.WriteUInt32(static_cast<uint32_t>(morphs.size()));
    for (const SVMDImageMorphKey& key : morphs) {
        WriteName(maker, key.name, 15);
        maker.WriteUInt32(key.frame);
        maker.WriteFloat(key.weight);
    }
    maker.WriteUInt32(static_cast<uint32_t>(cameras.size()));
    for (const SVMDImageCameraKey& key : cameras) {
        maker.WriteUInt32(key.frame);
        maker.WriteFloat(key.distance);
        for (float value : key.position) maker.WriteFloat(value);
        for (float value : key.rotation) maker.WriteFloat(value);
        maker.WriteBytes(key.interpolation, sizeof(key.interpolation));
        maker.WriteUInt32(key.viewAngle);
        maker.WriteByte(key.perspective);
    }
    maker.WriteUInt32(0);  // light keys
    maker.WriteUInt32(0);  // self-shadow keys
    maker.WriteUInt32(static_cast<uint32_t>(ikKeys.size()));
    for (const SVMDImageIKKey& key : ikKeys) {
        maker.WriteUInt32(key.frame);
        // A fixed byte of 1 comes before each IK key's state count.
        maker.WriteByte(1);
        maker.WriteUInt32(static_cast<uint32_t>(key.states.size()));
        for (const auto& [name, isEnabled] : key.states) {
            // IK bone names use a 20-byte field, unlike the 15 bytes of bone and morph keys.
            WriteName(maker, name, 20);
            maker.WriteByte(isEnabled ? 1 : 0);
        }
    }
    return maker.GetBytes();
}

std::string SVMDImage::BuildString() const
{
    std::vector<uint8_t> bytes = Build();
    return std::string(bytes.begin(), bytes.end());
}

void SetBoneCurve(uint8_t (&block)[64], int channel, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    // Row 0 holds x1, y1, x2, y2 of all four channels interleaved; rows 1-3 repeat row 0
    // shifted by one byte each.
    uint8_t row[16];
    // Row 0 is read back first, so curves set earlier for other channels survive and the function
    // can be called once per channel.
    std::memcpy(row, block, 16);
    row[channel] = x1;
    row[4 + channel] = y1;
    row[8 + channel] = x2;
    row[12 + channel] = y2;
    for (int r = 0; r < 4; ++r) {
        // Row r byte i takes row 0 byte i + r, and bytes shifted past the end become 0: for r = 1,
        // bytes 16 to 30 are row bytes 1 to 15 and byte 31 is 0.
        for (int i = 0; i < 16; ++i) block[r * 16 + i] = i + r < 16 ? row[i + r] : 0;
    }
}

}  // namespace test
