#version 450
#extension GL_GOOGLE_include_directive : require
// The 3D object vertex shader. SKINNING selects the variant with bone inputs.
#include "Features.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 4) in vec2 inTexCoord;
#if SKINNING
layout(location = 7) in ivec4 inBoneIndices;
layout(location = 8) in vec4 inBoneWeights;
// 1,024 bones × three rows: the columns of each skinning matrix, translation last.
layout(std140, binding = 1) uniform Bones { vec4 bones[3072]; };
#endif

layout(location = 0) out vec3 worldPosition;
layout(location = 1) out vec3 worldNormal;
layout(location = 2) out vec2 texCoord;
layout(location = 3) out vec4 shadowPosition;
layout(location = 4) out vec3 viewNormal;
layout(location = 5) out float viewDepth;
// Daylight scattering along the way to the eye: what remains of the surface's light, and the
// sunlight scattered into the view.
layout(location = 6) out vec3 extinction;
layout(location = 7) out vec3 inscattering;

void Scatter(vec3 position)
{
    extinction = vec3(1.0);
    inscattering = vec3(0.0);
    if (viewFlags.x < 0.5) return;
    vec3 fromEye = position - eyeFar.xyz;
    float pathLength = length(fromEye) * scattering0.w;
    float cosine = dot(normalize(fromEye), -lightDirectionV.xyz);
    float rayleigh = scattering1.x * (1.0 + cosine * cosine);
    float mie = scattering1.w / pow(max(scattering1.z + scattering1.y * cosine, 1e-4), 1.5);
    float remaining = exp(scattering2.y * pathLength);
    extinction = vec3(remaining);
    inscattering = (rayleigh + mie) * scattering2.x * (1.0 - remaining) * sunColour.rgb *
                   scatteringLight.rgb;
}

vec3 SkinPoint(vec4 p)
{
#if SKINNING
    vec3 result = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        int b = clamp(inBoneIndices[i], 0, 1023) * 3;
        result += inBoneWeights[i] * vec3(dot(bones[b], p), dot(bones[b + 1], p), dot(bones[b + 2], p));
    }
    return result;
#else
    return p.xyz;
#endif
}

void main()
{
    vec3 position = SkinPoint(vec4(inPosition, 1.0));
    vec3 normal = SkinPoint(vec4(inNormal, 0.0));
    if (kOutlinePass) {
        // Push the outline out along the normal, growing with distance so it keeps its width.
        vec3 toEye = eyeFar.xyz - (vec4(position, 1.0) * world).xyz;
        position += normalize(normal) * viewFlags.y * 0.0025 * max(length(toEye), 1.0);
    }
    vec4 world4 = vec4(position, 1.0) * world;
    worldPosition = world4.xyz;
    worldNormal = normalize((vec4(normal, 0.0) * world).xyz);
    viewNormal = normalize((vec4(normal, 0.0) * worldView).xyz);
    texCoord = inTexCoord;
    shadowPosition = world4 * shadowMatrix;
    vec4 clip = vec4(position, 1.0) * worldViewProjection;
    viewDepth = clip.w;
    Scatter(world4.xyz);
    gl_Position = clip;
}
