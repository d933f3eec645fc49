#version 450
#extension GL_GOOGLE_include_directive : require
// The 3D object pixel shader: an MMD-style path (ambient, diffuse, specular, toon ramp,
// sphere map, texture alpha, outline) and a physically based path (roughness, metallic,
// environment and irradiance maps), with self-shadow, clip plane, sky, water and mirror.
#include "Features.glsl"
// The view block (binding 0) is visible here too: uniform-buffer bindings are shared by the
// stages, which gives the material's diffuse and ambient colours.

layout(location = 0) in vec3 worldPosition;
layout(location = 1) in vec3 worldNormal;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in vec4 shadowPosition;
layout(location = 4) in vec3 viewNormal;
layout(location = 5) in float viewDepth;
layout(location = 6) in vec3 extinction;
layout(location = 7) in vec3 inscattering;

layout(binding = 0) uniform samplerCube environmentMap;
layout(binding = 1) uniform samplerCube irradianceMap;
layout(binding = 2) uniform sampler2D mainTexture;
// A material without a normal or height map leaves its slot empty, which reads as zero.
layout(binding = 3) uniform sampler2D normalMap;
layout(binding = 4) uniform sampler2D heightMap;
// The blurred shadow map: exp(kShadowSharpness × (light depth − 1)), 1 where nothing casts.
layout(binding = 5) uniform sampler2D shadowMap;
layout(binding = 6) uniform sampler2D roughnessMap;
layout(binding = 7) uniform sampler2D metallicMap;
layout(binding = 8) uniform sampler2D sphereMap;
layout(binding = 9) uniform sampler2D toonMap;
// The view's planar images: the water's waves (normal in RGB, height in A), the mirror's
// reflection, and the water's reflection and refraction.
layout(binding = 10) uniform sampler2D waterWaves;
layout(binding = 11) uniform sampler2D mirrorTarget;
layout(binding = 12) uniform sampler2D reflectionTarget;
layout(binding = 13) uniform sampler2D refractionTarget;

layout(location = 0) out vec4 outColour;

const float kPi = 3.14159265;

vec3 Filmic(vec3 x)
{
    // (x(Ax + CB) + DE) / (x(Ax + B) + DF) − E/F, with the products precomputed.
    return (x * (toneA.x * x + toneA.z) + toneA.w) / (x * (toneA.x * x + toneA.y) + toneB.x) - toneB.y;
}

vec3 ToneMap(vec3 colour)
{
    if (toggles.y < 0.5) return colour;
    vec3 mapped = Filmic(colour * toneB.z * 2.0);
    // The white point is a fraction of the curve's usual linear white, 11.2.
    vec3 white = Filmic(vec3(max(toneB.w, 0.01) * 11.2));
    return mapped / max(white, vec3(1e-4));
}

// Exponential shadow map: the blur of exp(c × (caster depth − 1)) times exp(c × (1 − depth))
// is the mean of exp(c × (caster depth − depth)) over the blur's footprint, near 1 where the
// casters lie behind the point and falling off fast where they lie in front of it. Depths are
// 0 … 1 across the light's box, so the products stay inside the float range.
const float kShadowSharpness = 80.0;
const float kShadowBias = 0.002;

float ShadowFactor()
{
    if (!kSelfShadow) return 1.0;
    vec3 p = shadowPosition.xyz / max(shadowPosition.w, 1e-5);
    vec2 uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || p.z > 1.0) return 1.0;
    float casters = texture(shadowMap, uv).r;
    float depth = clamp(p.z - kShadowBias, 0.0, 1.0);
    return clamp(casters * exp(kShadowSharpness * (1.0 - depth)), 0.0, 1.0);
}

// The tangent frame from the screen-space change of position and texture coordinate, so that
// models need no tangents of their own.
mat3 TangentFrame(vec3 n, vec3 p, vec2 uv)
{
    vec3 dp1 = dFdx(p);
    vec3 dp2 = dFdy(p);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-12));
    return mat3(t * scale, b * scale, n);
}

// Relief mapping: the height map (white high) is marched along the view ray in tangent space
// and the texture coordinate moves to where the ray meets the relief.
const float kReliefDepth = 0.04;
const int kReliefSteps = 16;

vec2 ReliefTexCoord(mat3 frame, vec3 toEye, vec2 uv)
{
    vec3 v = normalize(transpose(frame) * toEye);
    vec2 step = -v.xy / max(v.z, 0.2) * kReliefDepth / float(kReliefSteps);
    float layer = 1.0;
    float height = texture(heightMap, uv).r;
    for (int i = 0; i < kReliefSteps && height < layer; ++i) {
        uv += step;
        layer -= 1.0 / float(kReliefSteps);
        height = texture(heightMap, uv).r;
    }
    return uv;
}

vec3 Scattered(vec3 colour)
{
    return toggles.x > 0.5 ? colour * extinction + inscattering : colour;
}

void main()
{
    if (kClipPlane && dot(worldPosition - clipPointMirrorAlpha.xyz, clipNormal.xyz) < 0.0) discard;

    if (kShadowMapPass) {
        float depth = clamp(shadowPosition.z / max(shadowPosition.w, 1e-5), 0.0, 1.0);
        outColour = vec4(exp(kShadowSharpness * (depth - 1.0)), 0.0, 0.0, 1.0);
        return;
    }
    vec3 n = normalize(worldNormal);
    if (kDepthProbePass || kNormalDepthPass) {
        outColour = vec4(normalize(viewNormal) * 0.5 + 0.5, viewDepth / max(eyeFarP.w, 1e-3));
        return;
    }
    vec3 toEye = normalize(eyeFarP.xyz - worldPosition);
    if (kSky) {
        vec4 sky = texture(environmentMap, -toEye);
        if (kMainTexture) sky *= texture(mainTexture, texCoord);
        outColour = vec4(ToneMap(sky.rgb * textureTint.rgb), 1.0);
        return;
    }
    if (kOutlinePass) {
        outColour = outlineColour;
        return;
    }
    if (kDisplayScreen) {
        // A desktop window is shown in its own colours, as a screen that gives its own light.
        outColour = vec4(texture(mainTexture, texCoord).rgb, 1.0);
        return;
    }

    // Normal and height maps come with the main texture. Without relief mapping the normal
    // map alone bumps the surface.
    vec2 uv = texCoord;
    if (kMainTexture && !kOutlinePass) {
        mat3 frame = TangentFrame(n, worldPosition, texCoord);
        if (toggles.z > 0.5 && textureSize(heightMap, 0).x > 0) uv = ReliefTexCoord(frame, toEye, uv);
        vec3 mapped = texture(normalMap, uv).xyz;
        if (dot(mapped, mapped) > 0.0) n = normalize(frame * (mapped * 2.0 - 1.0));
    }
    vec4 albedo = textureTint;
    if (kMainTexture) albedo *= texture(mainTexture, uv);
    vec3 l = -lightDirectionIntensity.xyz;
    float nDotL = dot(n, l);
    float shadow = ShadowFactor();
    vec3 light = lightColour.rgb;
    vec3 colour;
    float alpha = albedo.a;

    if (!kLit) {
        outColour = albedo;
        return;
    }
    if (kWater) {
        // Two layers of waves moving with the phases bend the surface normal, and with it the
        // reflected and refracted images.
        vec2 waveUv = worldPosition.xz * (2.0 / 15.0);
        vec3 wave1 = texture(waterWaves, waveUv + vec2(waterPhases.x, 0.0)).xzy * 2.0 - 1.0;
        vec3 wave2 = texture(waterWaves, waveUv * 1.7 + vec2(0.0, waterPhases.y)).xzy * 2.0 - 1.0;
        n = normalize(vec3(wave1.x + wave2.x, 2.0, wave1.z + wave2.z));
        vec2 screen = gl_FragCoord.xy / vec2(max(textureSize(refractionTarget, 0), ivec2(1)));
        vec2 bend = n.xz * waterPhases.z;
        float fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
        vec3 reflected = texture(environmentMap, reflect(-toEye, n)).rgb;
        if (kWaterReflection) reflected = texture(reflectionTarget, screen + bend).rgb;
        vec3 below = texture(refractionTarget, screen + bend * 0.5).rgb;
        vec3 body = mix(below, waterColour.rgb * light * max(nDotL, 0.2), waterColour.a);
        colour = mix(body, reflected, fresnel);
        outColour = vec4(ToneMap(colour), 1.0);
        return;
    }
    if (kMirror) {
        // A planar view never holds a mirror: it would hide what the mirror shows.
        if (kClipPlane) discard;
        vec2 screen = gl_FragCoord.xy / vec2(textureSize(mirrorTarget, 0));
        outColour = vec4(texture(mirrorTarget, screen).rgb * albedo.rgb, clipPointMirrorAlpha.w);
        return;
    }

    if (kPhysicallyBased) {
        float roughness = surface.x;
        float metallic = surface.y;
        if (kRoughnessMap) roughness = clamp(texture(roughnessMap, uv).r, 0.05, 0.995);
        if (kMetallicMap) metallic = clamp(texture(metallicMap, uv).r, 0.05, 0.995);
        vec3 h = normalize(l + toEye);
        float nDotV = max(dot(n, toEye), 1e-4);
        float nDotH = max(dot(n, h), 0.0);
        float a = roughness * roughness;
        float a2 = a * a;
        float denominator = nDotH * nDotH * (a2 - 1.0) + 1.0;
        float distribution = a2 / (kPi * denominator * denominator);
        float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
        float nl = max(nDotL, 0.0);
        float geometry = nl / (nl * (1.0 - k) + k) * nDotV / (nDotV * (1.0 - k) + k);
        vec3 f0 = mix(vec3(0.04), albedo.rgb, metallic);
        vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - max(dot(h, toEye), 0.0), 5.0);
        vec3 specularTerm = distribution * geometry * fresnel / max(4.0 * nDotV * nl, 1e-4);
        vec3 diffuseTerm = (1.0 - fresnel) * (1.0 - metallic) * albedo.rgb / kPi;
        vec3 direct = (diffuseTerm + specularTerm) * light * lightDirectionIntensity.w * nl * shadow;
        vec3 irradiance = texture(irradianceMap, n).rgb;
        float levels = float(textureQueryLevels(environmentMap));
        vec3 prefiltered = textureLod(environmentMap, reflect(-toEye, n), roughness * (levels - 1.0)).rgb;
        vec3 ambientFresnel = f0 + (max(vec3(1.0 - roughness), f0) - f0) * pow(1.0 - nDotV, 5.0);
        vec3 ambient = (1.0 - ambientFresnel) * (1.0 - metallic) * albedo.rgb * irradiance +
                       prefiltered * ambientFresnel;
        colour = direct * kPi + ambient * 0.6;
        if (kSphereMode == 1) colour *= texture(sphereMap, normalize(viewNormal).xy * vec2(0.5, -0.5) + 0.5).rgb * sphereTint.rgb;
        colour = ToneMap(Scattered(colour));
    } else {
        // MMD style: ambient plus light-tinted diffuse, clamped, then texture, sphere, toon.
        vec4 lit = vec4(clamp(materialAmbient.rgb + materialDiffuse.rgb * light, 0.0, 1.0),
                        materialDiffuse.a);
        colour = lit.rgb * albedo.rgb;
        alpha = lit.a * albedo.a;
        vec2 sphereUv = normalize(viewNormal).xy * vec2(0.5, -0.5) + 0.5;
        if (kSphereMode == 1) colour *= texture(sphereMap, sphereUv).rgb * sphereTint.rgb;
        if (kSphereMode == 2) colour += texture(sphereMap, sphereUv).rgb * sphereTint.rgb;
        float lightAmount = min(clamp(nDotL * 0.5 + 0.5, 0.0, 1.0), mix(1.0, 0.5, 1.0 - shadow));
        if (kToon) {
            vec3 ramp = texture(toonMap, vec2(0.5, 1.0 - lightAmount)).rgb;
            colour *= ramp;
        } else if (kSelfShadow) {
            colour *= mix(shadowColourRate.rgb, vec3(1.0), shadow);
        }
        if (kSpecular) {
            vec3 h = normalize(l + toEye);
            colour += pow(max(dot(n, h), 0.0), max(specularPower.w, 1.0)) * specularPower.rgb * light;
        }
        colour = Scattered(colour);
    }
    outColour = vec4(colour, alpha);
}
