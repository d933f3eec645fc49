/*
 * Gives CShaderParam its ordering, equality, feature-key packing and normalisation. Fields lists
 * every field in declaration order as a tuple, so comparison is lexicographic. FlagPointers lists
 * the 23 flag fields in key-bit order, and GetFeatureKey, FromFeatureKey and Normalised all walk
 * that same list. Normalised applies numbered rules in sequence, and later rules see what earlier
 * ones left, so reordering them changes which features survive.
 */
#include "graph/ShaderParam.h"

#include <array>
#include <cstddef>
#include <tuple>

namespace {

auto Fields(const CShaderParam& p)
{
    // A field added to the class but not to this tuple is ignored by both operator< and
    // operator==, so two params that differ only in it compare equal.
    return std::make_tuple(p.physicallyBased, p.specular, p.lit, p.mainTexture, p.roughnessMap,
                           p.metallicMap, p.sphereMode, p.toon, p.objectVariant, p.shadowMapPass,
                           p.selfShadow, p.sky, p.skinning, p.morphBufferA, p.morphBufferB,
                           p.depthProbePass, p.translucent, p.displayScreen, p.outlinePass,
                           p.clipPlane, p.water, p.waterReflection, p.mirror, p.normalDepthPass);
}

// The flag fields in key-bit order (bits 0–5 and 8–24); the sphere mode sits between.
template <typename Param>
auto FlagPointers(Param& p)
{
    return std::array{&p.physicallyBased,
                      &p.specular,
                      &p.lit,
                      &p.mainTexture,
                      &p.roughnessMap,
                      &p.metallicMap,
                      &p.toon,
                      &p.objectVariant,
                      &p.shadowMapPass,
                      &p.selfShadow,
                      &p.sky,
                      &p.skinning,
                      &p.morphBufferA,
                      &p.morphBufferB,
                      &p.depthProbePass,
                      &p.translucent,
                      &p.displayScreen,
                      &p.outlinePass,
                      &p.clipPlane,
                      &p.water,
                      &p.waterReflection,
                      &p.mirror,
                      &p.normalDepthPass};
}

// Flags 0–5 keep their index as their bit. From index 6 (toon) on, each moves up two bits to leave
// bits 6 and 7 for the sphere mode, so toon gets bit 8 and normalDepthPass (index 22) gets bit 24.
int BitOfFlag(std::size_t index)
{
    return index < 6 ? static_cast<int>(index) : static_cast<int>(index) + 2;
}

}  // namespace

bool CShaderParam::operator<(const CShaderParam& other) const
{
    return Fields(*this) < Fields(other);
}

bool CShaderParam::operator==(const CShaderParam& other) const
{
    return Fields(*this) == Fields(other);
}

int32_t CShaderParam::GetFeatureKey() const
{
    int32_t key = 0;
    auto flags = FlagPointers(*this);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // Any nonzero byte sets the bit, so a flag stored as 2 packs the same as 1.
        if (*flags[i] != 0) key |= 1 << BitOfFlag(i);
    }
    // Only the low two bits of sphereMode are kept. For example, mode 2 adds 0x80, and mode 5
    // packs the same as mode 1.
    key |= (sphereMode & 3) << 6;
    return key;
}

CShaderParam CShaderParam::FromFeatureKey(int32_t key)
{
    CShaderParam param;
    auto flags = FlagPointers(param);
    // Each flag comes back as 0 or 1, and bits above 24 are ignored. A round trip therefore
    // restores the original only when its flags were 0 or 1 and its sphere mode was in 0–3.
    for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = (key >> BitOfFlag(i)) & 1;
    param.sphereMode = (key >> 6) & 3;
    return param;
}

CShaderParam CShaderParam::Normalised() const
{
    CShaderParam p = *this;
    // Flags count as 0 or 1.
    for (uint8_t* flag : FlagPointers(p)) *flag = *flag != 0;

    // 1. The rendering mode decides which material features exist.
    if (p.physicallyBased) {
        // Physically based draws drop specular and toon. All other draws drop the roughness and
        // metallic maps, the object variant and water reflection.
        p.specular = p.toon = 0;
    } else {
        p.roughnessMap = p.metallicMap = p.objectVariant = p.waterReflection = 0;
    }
    // 2.
    if (p.depthProbePass) p.normalDepthPass = 0;
    // 3. Unlit draws and water each keep only their own features.
    bool skipMirror = false;
    // This runs after rule 1. For example, an unlit draw with physicallyBased and toon set loses
    // toon in rule 1 and physicallyBased here, while an unlit non-physically-based toon draw keeps
    // toon.
    if (!p.lit) {
        p.physicallyBased = p.specular = p.roughnessMap = p.metallicMap = 0;
        p.sphereMode = 0;
        p.objectVariant = p.depthProbePass = p.outlinePass = p.water = p.waterReflection = 0;
    } else if (p.water) {
        p.mainTexture = p.roughnessMap = p.metallicMap = p.mirror = p.outlinePass = 0;
        p.translucent = p.displayScreen = p.sky = p.toon = p.objectVariant = 0;
        p.sphereMode = 0;
        p.specular = 0;
        skipMirror = true;
    }
    // 4.
    if (!skipMirror && p.mirror) {
        // Mirror keeps the main texture and lighting but drops water, outline, translucency,
        // display screen, sky, toon, the object variant, sphere mode and specular.
        p.roughnessMap = p.metallicMap = p.water = p.waterReflection = p.outlinePass = 0;
        p.translucent = p.displayScreen = p.sky = p.toon = p.objectVariant = 0;
        p.sphereMode = 0;
        p.specular = 0;
    }
    // 5.
    if (!p.mainTexture) {
        p.roughnessMap = p.metallicMap = 0;
        // Without a main texture, a physically based draw keeps its sphere mode only when it is 1
        // (multiply). Non-physically-based draws keep any sphere mode.
        if (p.physicallyBased && p.sphereMode != 1) p.sphereMode = 0;
        p.objectVariant = p.translucent = p.displayScreen = 0;
    }
    // 6. Depth-only passes; 7. the sky; both skip what does not apply to them.
    bool skipMorph = false;
    // At most one of these three branches runs, with the shadow-map pass checked first. A
    // shadow-map pass clears sky and depthProbePass, so shadowMapPass with sky set ends with
    // neither the sky nor the sky's morph exemption.
    if (p.shadowMapPass) {
        p.physicallyBased = p.specular = p.lit = p.mainTexture = p.roughnessMap = 0;
        p.metallicMap = 0;
        p.sphereMode = 0;
        p.toon = p.objectVariant = p.selfShadow = p.sky = p.depthProbePass = 0;
        p.normalDepthPass = p.displayScreen = p.outlinePass = p.clipPlane = p.water = 0;
        p.waterReflection = 0;
    } else if (p.depthProbePass) {
        p.physicallyBased = p.specular = p.mainTexture = p.roughnessMap = p.metallicMap = 0;
        p.sphereMode = 0;
        p.toon = p.objectVariant = p.shadowMapPass = p.selfShadow = p.sky = 0;
        p.displayScreen = p.outlinePass = p.clipPlane = p.water = p.waterReflection = 0;
    } else if (p.sky) {
        p.specular = p.lit = p.roughnessMap = p.metallicMap = 0;
        p.sphereMode = 0;
        p.toon = p.objectVariant = p.shadowMapPass = p.selfShadow = p.skinning = 0;
        p.morphBufferA = p.morphBufferB = p.depthProbePass = p.translucent = 0;
        p.displayScreen = p.outlinePass = p.water = p.waterReflection = p.mirror = 0;
        p.normalDepthPass = 0;
        // The sky has already cleared both morph buffers, so rule 8 is skipped for it.
        skipMorph = true;
    }
    // 8. Only both morph buffers together or neither.
    if (!skipMorph) {
        // For example, A=1 with B=0 clears A, and A=0 with B=1 clears B, so only both or neither
        // survive.
        if (!p.morphBufferA) {
            p.morphBufferB = 0;
        } else if (!p.morphBufferB) {
            p.morphBufferA = 0;
        }
    }
    // 9.
    if (p.outlinePass) {
        // The outline pass is checked last, so it overrides water, mirror and the material
        // features that earlier rules let through.
        p.physicallyBased = p.specular = p.mainTexture = p.roughnessMap = p.metallicMap = 0;
        p.sphereMode = 0;
        p.toon = p.objectVariant = p.shadowMapPass = p.selfShadow = p.sky = 0;
        p.depthProbePass = p.water = p.waterReflection = p.mirror = p.normalDepthPass = 0;
    } else if (!p.water) {
        // Outside outline passes, water reflection survives only together with water.
        p.waterReflection = 0;
    }
    return p;
}
