#version 450
// Each particle as a sphere: the view depth (metres) of its front surface at this pixel, the
// nearest of all kept by the depth test.

layout(location = 0) in vec2 corner;
layout(location = 1) in float centreDepth;

layout(std140, binding = 2) uniform ParticlePixel {
    mat4 projection;
    vec4 shape;  // particle radius, far distance, unused, unused
};

layout(location = 0) out vec4 outDepth;

void main()
{
    float r2 = dot(corner, corner);
    if (r2 > 1.0) discard;
    float depth = centreDepth - shape.x * sqrt(1.0 - r2);
    outDepth = vec4(min(depth, shape.y), 0.0, 0.0, 1.0);
}
