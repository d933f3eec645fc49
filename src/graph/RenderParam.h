// Per-view values the 3D shaders read: camera, light, shadow, scattering, tone mapping,
// water and clip plane, with the values a new scene starts with.
#pragma once

#include <cstdint>

class CRenderParam {
public:
    // The light a new scene starts with; the block on its own starts at 1.
    static constexpr float kSceneLightIntensity = 1.9f;

    virtual ~CRenderParam() = default;

    // The values a new scene starts with: the block's own, with the scene's light intensity.
    static CRenderParam SceneStart()
    {
        CRenderParam param;
        param.lightIntensity = kSceneLightIntensity;
        return param;
    }

    // The values the tone-mapping curve is evaluated from: A, B, B × C, D × E, D × F, E ÷ F
    // (0 when F is 0), exposure bias, white point.
    void GetToneMappingValues(float values[8]) const
    {
        const float a = shoulderStrength, b = linearStrength, c = linearAngle;
        const float d = toeStrength, e = toeNumerator, f = toeDenominator;
        const float curve[8] = {a,         b, b * c, d * e, d * f, f != 0 ? e / f : 0, exposureBias,
                                whitePoint};
        for (int i = 0; i < 8; ++i) values[i] = curve[i];
    }

    float eyePosition[3] = {0, 0, 0};
    float farDistance = 0;
    uint8_t physicallyBased = 1;
    float lightDirection[3] = {-1, -1, 1};  // not normalised
    float lightIntensity = 1;
    float lightColour[4] = {1, 1, 1, 1};
    uint8_t shadowOn = 1;
    float shadowColour[3] = {1, 0.9f, 0.9f};
    float reserved0 = 1;
    float shadowRate = 0.55f;
    float shadowRange = 8;
    float characterScale = 1;
    uint8_t outlineOn = 0;
    float betaR = 1;
    float betaM = 0.1f;
    float g = 0.1f;
    float distance = 400;
    float scatteringLightColour[4] = {1.05f, 1.1f, 1.55f, 1};
    float sunColour[4] = {0.85f, 0.9f, 1.35f, 1};
    float shoulderStrength = 0.22f;
    float linearStrength = 0.3f;
    float linearAngle = 0.1f;
    float toeStrength = 0.2f;
    float toeNumerator = 0.01f;
    float toeDenominator = 0.3f;
    float exposureBias = 0.7f;
    float whitePoint = 0.8f;
    uint8_t lightScatteringOn = 1;
    uint8_t toneMappingOn = 1;
    uint8_t reliefMappingOn = 1;
    uint8_t reflectionPass = 0;
    uint8_t waterPass = 0;
    uint8_t reserved1 = 0;
    uint8_t clipPlaneOn = 0;
    uint8_t reserved2 = 0;
    float clipPlanePoint[3] = {0, 0, 0};
    float clipPlaneNormal[3] = {0, 0, 0};
    float waterPhase1 = 0;
    float waterPhase2 = 0;
    uint8_t waterReflection = 0;
};
