#version 450
// Writes index × scale + base into every word of the unordered-access buffer.
layout(local_size_x = 64) in;
layout(std140, binding = 3) uniform ComputeConstants {
    uint base;
    uint scale;
    uint count;
};
layout(std430, binding = 4) buffer Output { uint words[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i < count) words[i] = i * scale + base;
}
