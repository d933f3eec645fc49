// Writes keyframes as a VMD motion file image ("Vocaloid Motion Data 0002"): bone, morph,
// camera and display/IK sections, with Shift-JIS names in their fixed-size fields.
#pragma once

#include "foundation/FileImageMaker.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One Bezier easing curve of a key: control points (x1, y1), (x2, y2) in 0 ... 127.
struct SVMDCurve {
    uint8_t x1 = 20;
    uint8_t y1 = 20;
    uint8_t x2 = 107;
    uint8_t y2 = 107;
};

class CVMDWriter {
public:
    CVMDWriter() = default;
    virtual ~CVMDWriter() = default;

    // Names and the model name are UTF-8. Position in PMX units relative to the bind pose;
    // rotation a quaternion x, y, z, w. One curve for the position channels, one for rotation.
    void AddBoneKey(std::string_view name, uint32_t frame, const float position[3],
                    const float rotation[4], const SVMDCurve& positionCurve,
                    const SVMDCurve& rotationCurve);
    void AddMorphKey(std::string_view name, uint32_t frame, float weight);
    // Distance and position in PMX units, rotation in radians, view angle in degrees.
    void AddCameraKey(uint32_t frame, float distance, const float position[3],
                      const float rotation[3], uint32_t viewAngle, const SVMDCurve& curve);
    void AddDisplayIKKey(uint32_t frame, bool isDisplayed,
                         const std::vector<std::pair<std::string, bool>>& ikStates);

    std::vector<uint8_t> Write(std::string_view modelName) const;

    size_t GetBoneKeyCount() const { return m_boneKeyCount; }

private:
    // Shift-JIS text cut or zero-padded to the field's size.
    static void WriteName(fileimage::CFileImageMaker& maker, std::string_view utf8, size_t size);

    fileimage::CFileImageMaker m_boneKeys;
    fileimage::CFileImageMaker m_morphKeys;
    fileimage::CFileImageMaker m_cameraKeys;
    fileimage::CFileImageMaker m_displayIKKeys;
    size_t m_boneKeyCount = 0;
    size_t m_morphKeyCount = 0;
    size_t m_cameraKeyCount = 0;
    size_t m_displayIKKeyCount = 0;
};
