/*
 * Gathers VMD keyframes in four byte buffers, one per section. Each Add call appends one
 * fixed-layout record and bumps that section's count. Write then emits the 30-byte signature, the
 * model name and each section as a count followed by its buffered records, with zero light and
 * self-shadow counts between camera and display/IK. Every name passes through WriteName, which
 * converts UTF-8 to CP932 and fits it to its field width. Add calls may come in any order and
 * interleave freely, because sections stay separate until Write joins them.
 */
#include "VMDWriter.h"

#include "foundation/TextConvert.h"

#include <cstring>

namespace {

constexpr size_t kSignatureSize = 30;
constexpr size_t kModelNameSize = 20;
constexpr size_t kBoneNameSize = 15;
constexpr size_t kMorphNameSize = 15;
constexpr size_t kIKNameSize = 20;

// The bone key's 64 bytes: four rows of sixteen, each row the sixteen control values (x1 of
// X, Y, Z, rotation; then y1; then x2; then y2) shifted on by one more, as motion editors
// store them.
void WriteBoneInterpolation(fileimage::CFileImageMaker& maker, const SVMDCurve& position,
                            const SVMDCurve& rotation)
{
    // X, Y and Z share the position curve; only the fourth channel takes the rotation curve.
    const SVMDCurve* channels[4] = {&position, &position, &position, &rotation};
    uint8_t values[16];
    for (int channel = 0; channel < 4; ++channel) {
        values[channel] = channels[channel]->x1;
        values[4 + channel] = channels[channel]->y1;
        values[8 + channel] = channels[channel]->x2;
        values[12 + channel] = channels[channel]->y2;
    }
    for (int row = 0; row < 4; ++row) {
        // Row r starts at values[r], so row 0 is values[0..15], row 1 is values[1..15] and one
        // zero, and row 3 is values[3..15] and three zeros: 64 bytes in all.
        for (int k = 0; k < 16; ++k) maker.WriteByte(row + k < 16 ? values[row + k] : 0);
    }
}

}  // namespace

void CVMDWriter::AddBoneKey(std::string_view name, uint32_t frame, const float position[3],
                            const float rotation[4], const SVMDCurve& positionCurve,
                            const SVMDCurve& rotationCurve)
{
    // A bone record is 15 name bytes, a 4-byte frame, seven floats and 64 curve bytes: 111 bytes.
    WriteName(m_boneKeys, name, kBoneNameSize);
    m_boneKeys.WriteUInt32(frame);
    for (int i = 0; i < 3; ++i) m_boneKeys.WriteFloat(position[i]);
    for (int i = 0; i < 4; ++i) m_boneKeys.WriteFloat(rotation[i]);
    WriteBoneInterpolation(m_boneKeys, positionCurve, rotationCurve);
    ++m_boneKeyCount;
}

void CVMDWriter::AddMorphKey(std::string_view name, uint32_t frame, float weight)
{
    WriteName(m_morphKeys, name, kMorphNameSize);
    m_morphKeys.WriteUInt32(frame);
    m_morphKeys.WriteFloat(weight);
    ++m_morphKeyCount;
}

void CVMDWriter::AddCameraKey(uint32_t frame, float distance, const float position[3],
                              const float rotation[3], uint32_t viewAngle, const SVMDCurve& curve)
{
    // A camera record is frame, distance, six floats, 24 curve bytes, view angle and the
    // perspective byte: 61 bytes, with no name.
    m_cameraKeys.WriteUInt32(frame);
    m_cameraKeys.WriteFloat(distance);
    for (int i = 0; i < 3; ++i) m_cameraKeys.WriteFloat(position[i]);
    for (int i = 0; i < 3; ++i) m_cameraKeys.WriteFloat(rotation[i]);
    // Six channels (X, Y, Z, rotation, distance, view angle) of x1, x2, y1, y2.
    for (int channel = 0; channel < 6; ++channel) {
        m_cameraKeys.WriteByte(curve.x1);
        m_cameraKeys.WriteByte(curve.x2);
        m_cameraKeys.WriteByte(curve.y1);
        m_cameraKeys.WriteByte(curve.y2);
    }
    m_cameraKeys.WriteUInt32(viewAngle);
    m_cameraKeys.WriteByte(0);  // perspective on
    ++m_cameraKeyCount;
}

void CVMDWriter::AddDisplayIKKey(uint32_t frame, bool isDisplayed,
                                 const std::vector<std::pair<std::string, bool>>& ikStates)
{
    m_displayIKKeys.WriteUInt32(frame);
    m_displayIKKeys.WriteByte(isDisplayed ? 1 : 0);
    // The IK count comes before the pairs, so a reader knows how many 21-byte name-and-flag
    // entries follow; an empty list writes a count of 0 and nothing else.
    m_displayIKKeys.WriteUInt32(static_cast<uint32_t>(ikStates.size()));
    for (const auto& [name, isEnabled] : ikStates) {
        WriteName(m_displayIKKeys, name, kIKNameSize);
        m_displayIKKeys.WriteByte(isEnabled ? 1 : 0);
    }
    ++m_displayIKKeyCount;
}

std::vector<uint8_t> CVMDWriter::Write(std::string_view modelName) const
{
    fileimage::CFileImageMaker file;
    // The literal is shorter than the 30-byte array, so the remaining bytes are zero and all 30
    // are written.
    char signature[kSignatureSize] = "Vocaloid Motion Data 0002";
    file.WriteBytes(signature, sizeof signature);
    WriteName(file, modelName, kModelNameSize);
    // Bone, morph and camera sections go out in this order; display/IK is written apart, after the
    // two empty sections.
    const std::pair<const fileimage::CFileImageMaker*, size_t> sections[] = {
        {&m_boneKeys, m_boneKeyCount},
        {&m_morphKeys, m_morphKeyCount},
        {&m_cameraKeys, m_cameraKeyCount}};
    for (const auto& [keys, count] : sections) {
        file.WriteUInt32(static_cast<uint32_t>(count));
        file.WriteBytes(keys->GetData(), keys->GetSize());
    }
    file.WriteUInt32(0);  // light keys
    file.WriteUInt32(0);  // self-shadow keys
    file.WriteUInt32(static_cast<uint32_t>(m_displayIKKeyCount));
    file.WriteBytes(m_displayIKKeys.GetData(), m_displayIKKeys.GetSize());
    return file.GetBytes();
}

void CVMDWriter::WriteName(fileimage::CFileImageMaker& maker, std::string_view utf8, size_t size)
{
    std::string name = text::Utf8ToCp932(utf8);
    // A name of exactly size bytes gets no terminating zero; shorter names are padded with zeros
    // up to size.
    if (name.size() > size) name.resize(size);
    maker.WriteBytes(name.data(), name.size());
    for (size_t i = name.size(); i < size; ++i) maker.WriteByte(0);
}
