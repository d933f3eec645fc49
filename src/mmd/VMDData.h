// Keyframes of one motion file (VMD) or pose file (VPD) in one common form: bone, morph,
// camera and display/IK keys, with bone names numbered through one name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mmd {

struct SVMDBoneKey {
    int32_t nameNumber;
    uint32_t frame;
    float position[3];
    float rotation[4];          // quaternion x, y, z, w
    uint8_t interpolation[64];  // as stored in the file
};

struct SVMDMorphKey {
    std::string name;
    uint32_t frame;
    float weight;
};

struct SVMDCameraKey {
    uint32_t frame;
    float distance;
    float position[3];
    float rotation[3];  // radians
    uint8_t interpolation[24];
    uint32_t viewAngle;  // degrees
    uint8_t perspective;
};

struct SVMDIKState {
    int32_t nameNumber;
    bool isEnabled;
};

struct SVMDDisplayIKKey {
    uint32_t frame;
    bool isDisplayed;
    std::vector<SVMDIKState> ikStates;
};

class CVMDData {
public:
    CVMDData() = default;
    virtual ~CVMDData() = default;

    // Runs the usage-terms check of the file's folder, then reads a VMD or VPD file.
    bool Load(std::string_view path);
    // Parses a file image held by the caller; no folder check, no path stored.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    void Clear();

    // True when the image starts as a pose file or a motion file does.
    static bool IsPoseData(const uint8_t* data, size_t size);
    static bool IsMotionData(const uint8_t* data, size_t size);

    const std::vector<SVMDBoneKey>& GetBoneKeys() const { return m_boneKeys; }
    const std::vector<SVMDMorphKey>& GetMorphKeys() const { return m_morphKeys; }
    const std::vector<SVMDCameraKey>& GetCameraKeys() const { return m_cameraKeys; }
    const std::vector<SVMDDisplayIKKey>& GetDisplayIKKeys() const { return m_displayIKKeys; }
    // Bone names indexed by bone-name number, in order of first appearance.
    const std::vector<std::string>& GetBoneNames() const { return m_boneNames; }
    uint32_t GetLastFrame() const { return m_lastFrame; }
    const std::string& GetPath() const { return m_path; }
    bool IsAdultUseForbidden() const { return m_isAdultUseForbidden; }

private:
    bool Parse(const uint8_t* data, size_t size);
    bool ParseMotion(const uint8_t* data, size_t size);
    bool ParsePose(const uint8_t* data, size_t size);
    void ClearLists();
    int32_t GetNameNumber(std::string_view name);
    void ExtendLastFrame(uint32_t frame);

    std::vector<SVMDBoneKey> m_boneKeys;
    std::vector<SVMDMorphKey> m_morphKeys;
    std::vector<SVMDCameraKey> m_cameraKeys;
    std::vector<SVMDDisplayIKKey> m_displayIKKeys;
    std::unordered_map<std::string, int32_t> m_nameNumbers;
    std::vector<std::string> m_boneNames;
    uint32_t m_lastFrame = 0;
    std::string m_path;
    bool m_isAdultUseForbidden = false;
};

}  // namespace mmd
