// User preferences changed in the menu, kept in the binary file "Setting\Config.con" (or
// "Setting\Config_LookingGlass.con" for the holographic display). Members follow the file order;
// each keeps its default when the file is missing or older than the member.
#pragma once

#include <cstdint>
#include <string>

class CConfig {
public:
    static constexpr int32_t kVersion = 25;
    static constexpr int32_t kRunTypeLookingGlass = 3;

    // The file for a run type: the holographic display keeps its own.
    static const char* GetFileName(int32_t runType);

    // False when the file is missing, empty, not a configuration file or of a future version;
    // members read before a short end keep their values.
    bool Load(int32_t runType);
    bool LoadFromMemory(const uint8_t* data, size_t size);
    // Always the current version with every member; creates the "Setting" folder if needed.
    bool Save(int32_t runType) const;
    std::string Serialize() const;

    int32_t version = kVersion;
    bool cameraRotationCorrection = true;
    bool pitchLock = true;
    bool heightLock = true;
    bool useCameraMotion = true;
    float moveSpeed = 1.0f;
    float rotationSpeed = 1.0f;
    float nearPlane = 0.01f;
    float farPlane = 500.0f;
    float fieldOfView = 45.0f;  // degrees
    bool reliefMapping = true;
    bool fluidEnabled = false;
    int32_t fluidScale = 3;
    int32_t fluidQuality = 3;
    float fluidEmitHeight = -0.1f;
    float fluidEmitPitch = -20.0f;  // degrees
    float fluidColor[3] = {1.3f, 1.0450981f, 0.4568627f};
    float fluidParameters[3] = {1.0f, 0.6f, 0.1f};
    int32_t shadowMapSizeLevel = 0;  // 0: 1024, 1: 2048, 2: 4096 texels
    bool ambientOcclusion = false;
    float ambientOcclusionParameter = 0.4f;
    float masterVolume = 1.0f;
    int32_t reverbPreset = 0;
    bool displayScreenCursor = true;
    bool leapMotionMirroring = false;
    int32_t leapHandFunction = 1;
    int32_t leapHandAction = 0;
    bool handContact = false;
    bool pmxFieldOption = false;
    int32_t morphingMode = 2;  // 0 none, 1 CPU, 2 GPU
    // Left-eye position, right-eye position, left-eye angles, right-eye angles, three each.
    float headsetCameraEyeAdjustments[12] = {};
    bool viveHandTracking = false;
    bool hideWindowWhileHandTracking = true;
    bool headsetCameraColorKey = false;
    // Red, green, blue, luminance influence, threshold.
    float colorKeyValues[5] = {0.0f, 1.0f, 0.0f, 0.5f, 0.5f};
    int32_t lastValue = 0;
};
