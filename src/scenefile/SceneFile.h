// The contents of a scene file as a plain record: camera, light and render settings, every
// character with its files, placement, morph weights, switches and hand-posed bones, the field,
// the music and the gravity. Items an older file lacks hold the defaults a new scene starts with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CRenderParam;

inline constexpr std::string_view kSceneFileMagic = "SCN";
// The version the writer writes and the newest the reader accepts.
inline constexpr uint32_t kSceneFileVersion = 14;
inline constexpr std::string_view kSceneFileExtension = "scn";
inline constexpr std::string_view kSceneFolder = "Setting";

struct SSceneVector {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const SSceneVector&) const = default;
};

// Unit quaternion x, y, z, w.
struct SSceneQuaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
    bool operator==(const SSceneQuaternion&) const = default;
};

// The values of the scene's CRenderParam that a scene file keeps, stored and restored as they are.
// They start as a new scene's render parameters do (CRenderParam::SceneStart), which are the one
// place that defines them.
struct SSceneRenderSettings {
    SSceneRenderSettings();

    float lightColour[3];
    float lightIntensity;
    float shadowColour[3];
    float shadowRate;
    float betaR;
    float betaM;
    float g;
    float distance;
    float scatteringLightColour[3];
    float sunColour[3];
    float shoulderStrength;
    float linearStrength;
    float linearAngle;
    float toeStrength;
    float toeNumerator;
    float toeDenominator;
    float exposureBias;
    float whitePoint;
    bool isOutlineOn;
    // 0 physically based, 1 MMD-style; the inverse of CRenderParam's physically-based flag.
    uint32_t renderMode;

    bool operator==(const SSceneRenderSettings&) const = default;

    // Copies the kept values from and into a render parameter block; the others stay.
    void ReadFrom(const CRenderParam& param);
    void WriteTo(CRenderParam& param) const;
};

struct SSceneMorphWeight {
    std::string name;  // Shift-JIS morph name
    float weight = 0;
    bool operator==(const SSceneMorphWeight&) const = default;
};

// A bone the user turned or moved by hand.
struct SScenePosedBone {
    std::string name;  // Shift-JIS bone name
    SSceneQuaternion rotation;
    SSceneVector translation;
    bool operator==(const SScenePosedBone&) const = default;
};

// The four per-character interaction switches.
struct SSceneInteraction {
    bool isLookAtMe = false;
    bool isLookAtController = false;
    bool isCloseEyes = false;
    bool isSkirt = false;
    bool operator==(const SSceneInteraction&) const = default;
};

struct SSceneCharacter {
    static constexpr int32_t kNoMotionLink = -1;

    std::string modelPath;   // relative to the program folder
    std::string motionPath;  // motion or pose file; may be empty
    std::string voicePath;   // may be empty
    SSceneVector position;
    SSceneQuaternion orientation;
    float sizeFactors[2] = {1.0f, 1.0f};  // enlargement and reduction ratios
    std::vector<SSceneMorphWeight> morphWeights;
    uint32_t adjustBoneMode = 1;
    SSceneInteraction interaction;
    int32_t motionLink = kNoMotionLink;  // index of the character whose motion time this follows
    std::vector<SScenePosedBone> posedBones;

    bool operator==(const SSceneCharacter&) const = default;
};

struct SSceneFile {
    static constexpr uint32_t kShadowOff = 0;
    static constexpr uint32_t kShadowOn = 1;
    static constexpr uint32_t kShadowAll = 2;

    SSceneVector cameraPosition;
    SSceneQuaternion cameraOrientation;
    // The headset position in world axes at saving time; zero without a VR device. Files
    // before version 7 keep none, and the camera then stays where the file puts it.
    bool hasHeadOffset = true;
    SSceneVector headOffset;
    // Older files kept one look-at-me switch for the whole scene; it still turns the switch on
    // for every character it loads. Written as 0.
    bool isLegacyLookAtMe = false;
    float lightAngles[2] = {0, 0};  // degrees; the light direction is computed from them
    uint32_t shadowMode = kShadowAll;
    SSceneRenderSettings render;
    std::string selectedBone;  // empty if none
    std::vector<SSceneCharacter> characters;
    std::string fieldPath;  // empty if none
    // Files before version 13 keep no field placement: the field then keeps its own.
    bool hasFieldPlacement = true;
    SSceneVector fieldPosition;
    SSceneQuaternion fieldOrientation;
    std::string musicPath;  // empty if none
    float gravity = 9.8f;   // the world's gravity is (0, -10 x gravity, 0) in model units

    bool operator==(const SSceneFile&) const = default;
};
