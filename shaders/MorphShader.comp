// Adds one vertex morph's weighted offsets to the positions of a vertex buffer, one invocation
// per offset; or, as the copy pass, copies the base vertices into that buffer word by word.
// Offsets of one morph name distinct vertices, so invocations never write the same words.
#version 450

layout(local_size_x = 512) in;

layout(std140, binding = 3) uniform MorphConstants {
    uint offsetCount;   // morph pass: offsets; copy pass: words
    uint vertexStride;  // bytes
    float weight;
    uint isCopyPass;
};

// Morph pass: t0 vertex indices, t1 offsets (x, y, z each). Copy pass: t0 the base words.
layout(std430, binding = 0) readonly buffer Source {
    int sourceWords[];
};
layout(std430, binding = 1) readonly buffer Offsets {
    float offsets[];
};
// u0: the vertices, position in the first three words of each.
layout(std430, binding = 4) buffer Vertices {
    uint vertexWords[];
};

void main()
{
    uint stride = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    for (uint i = gl_GlobalInvocationID.x; i < offsetCount; i += stride) {
        if (isCopyPass != 0u) {
            vertexWords[i] = uint(sourceWords[i]);
            continue;
        }
        uint first = uint(sourceWords[i]) * (vertexStride / 4u);
        for (uint c = 0u; c < 3u; ++c) {
            precise float position = uintBitsToFloat(vertexWords[first + c]);
            vertexWords[first + c] = floatBitsToUint(position + weight * offsets[i * 3u + c]);
        }
    }
}
