#version 450
// Ambient occlusion from the view's normals and depths: points around each pixel's view-space
// position, in the hemisphere of its normal, that lie behind what the view saw there occlude
// it. White is unoccluded; the result multiplies the view.

layout(location = 0) in vec2 texCoord;

// View normal × 0.5 + 0.5 in RGB, view depth ÷ far in A (0 where nothing was drawn).
layout(binding = 2) uniform sampler2D normalDepth;

layout(std140, binding = 2) uniform OcclusionConstants {
    vec4 texelAndInverseProjection;  // 2 / width, 2 / height, 1 / P00, 1 / P11
    vec4 planesAndStrength;          // near, far, 0, strength
    vec4 biasAndRadius;              // 0, depth bias, sample radius, 0
    vec4 unused;                     // 40, 40 ÷ 7, 0, 0: not read here
};

layout(location = 0) out vec4 outColour;

const int kSampleCount = 12;
// Points in the unit sphere, denser near the centre.
const vec3 kKernel[kSampleCount] = vec3[](
    vec3(0.5381, 0.1856, 0.4319), vec3(0.1379, 0.2486, 0.4430), vec3(0.3371, 0.5679, 0.0057),
    vec3(-0.6999, -0.0451, 0.0019), vec3(0.0689, -0.1598, 0.8547), vec3(0.0560, 0.0069, 0.1843),
    vec3(-0.0146, 0.1402, 0.0762), vec3(0.0100, -0.1924, 0.0344), vec3(-0.3577, -0.5301, 0.4358),
    vec3(-0.3169, 0.1063, 0.0158), vec3(0.0103, -0.5869, 0.0046), vec3(-0.0897, -0.4940, 0.3287));

vec3 ViewPosition(vec2 uv, float depth)
{
    vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    return vec3(ndc * texelAndInverseProjection.zw * depth, depth);
}

void main()
{
    vec4 centre = texture(normalDepth, texCoord);
    float far = planesAndStrength.y;
    float depth = centre.a * far;
    if (centre.a <= 0.0) {
        outColour = vec4(1.0);
        return;
    }
    vec3 position = ViewPosition(texCoord, depth);
    vec3 normal = normalize(centre.rgb * 2.0 - 1.0);
    // A per-pixel turn of the kernel breaks up banding; the blur smooths the noise.
    float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
    float radius = biasAndRadius.z;
    float occlusion = 0.0;
    for (int i = 0; i < kSampleCount; ++i) {
        vec3 offset = kKernel[i];
        offset.xy = turn * offset.xy;
        if (dot(offset, normal) < 0.0) offset = -offset;
        vec3 point = position + offset * radius;
        if (point.z <= planesAndStrength.x) continue;
        vec2 ndc = point.xy / (point.z * texelAndInverseProjection.zw);
        vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
        float seen = texture(normalDepth, uv).a * far;
        if (seen <= 0.0) continue;
        float behind = point.z - seen;
        if (behind > biasAndRadius.y) {
            // Occluders far in front of the point are another object, not a crease.
            occlusion += 1.0 - smoothstep(radius, radius * 4.0, behind);
        }
    }
    float ao = 1.0 - planesAndStrength.w * occlusion / float(kSampleCount) * 2.0;
    outColour = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
