#version 450
// The blur filters: a weighted sum of TAP_COUNT texels of the source around each pixel, the
// offsets (in texture coordinates) and weights written by the caller for the source's size.

layout(location = 0) in vec2 texCoord;

layout(binding = 0) uniform sampler2D source;

// Pixel constants (binding 2): u offset, v offset, weight, unused.
layout(std140, binding = 2) uniform Taps {
    vec4 taps[TAP_COUNT];
};

layout(location = 0) out vec4 outColour;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < TAP_COUNT; ++i) sum += texture(source, texCoord + taps[i].xy) * taps[i].z;
    outColour = sum;
}
