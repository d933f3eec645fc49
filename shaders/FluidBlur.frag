#version 450
// The fluid depth's blur (seven taps along the offsets the caller writes): a Gaussian that
// leaves out taps at a different depth, so the liquid's surface is smoothed while its edges
// against the background (and against liquid far behind it) stay sharp.

layout(location = 0) in vec2 texCoord;

layout(binding = 0) uniform sampler2D source;

// Pixel constants (binding 2): u offset, v offset, unused, unused.
layout(std140, binding = 2) uniform Taps {
    vec4 taps[7];
};

layout(location = 0) out vec4 outColour;

// Depths further apart than this (metres) belong to different surfaces.
const float kSurfaceGap = 0.05;

void main()
{
    float centre = texture(source, texCoord).r;
    float sum = 0.0;
    float weights = 0.0;
    for (int i = 0; i < 7; ++i) {
        float depth = texture(source, texCoord + taps[i].xy).r;
        float gap = (depth - centre) / kSurfaceGap;
        float w = exp(-0.5 * float((i - 3) * (i - 3)) / 4.0) * exp(-gap * gap);
        sum += depth * w;
        weights += w;
    }
    outColour = vec4(sum / weights, 0.0, 0.0, 1.0);
}
