// The feature selection of a 3D draw: which shader permutation it needs. Normalised copies
// (features that cannot matter together cleared) key the shader manager's maps and give the
// 25-bit feature key of the permutation archive.
#pragma once

#include <cstdint>

class CShaderParam {
public:
    virtual ~CShaderParam() = default;

    uint8_t physicallyBased = 0;
    uint8_t specular = 0;
    uint8_t lit = 0;
    uint8_t mainTexture = 0;
    uint8_t roughnessMap = 0;
    uint8_t metallicMap = 0;
    int32_t sphereMode = 0;  // 0 none, 1 multiply, 2 add
    uint8_t toon = 0;
    uint8_t objectVariant = 0;
    uint8_t shadowMapPass = 0;
    uint8_t selfShadow = 0;
    uint8_t sky = 0;
    uint8_t skinning = 0;
    uint8_t morphBufferA = 0;
    uint8_t morphBufferB = 0;
    uint8_t depthProbePass = 0;
    uint8_t translucent = 0;
    uint8_t displayScreen = 0;
    uint8_t outlinePass = 0;
    uint8_t clipPlane = 0;
    uint8_t water = 0;
    uint8_t waterReflection = 0;
    uint8_t mirror = 0;
    uint8_t normalDepthPass = 0;

    // The copy with the normalisation rules applied in their order.
    CShaderParam Normalised() const;
    // Flags in their bit positions, the sphere mode in bits 6–7.
    int32_t GetFeatureKey() const;
    // Inverse of GetFeatureKey, for tools and tests.
    static CShaderParam FromFeatureKey(int32_t key);

    // Field by field in declaration order, flags unsigned, the sphere mode signed.
    bool operator<(const CShaderParam& other) const;
    bool operator==(const CShaderParam& other) const;
};
