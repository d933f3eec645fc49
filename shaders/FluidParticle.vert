#version 450
// The fluid's particles as quads facing the viewer: each vertex is the particle's centre and
// its corner (−1 … 1), spread along the camera's right and up vectors (already × the particle
// radius).

layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec2 inTexCoord;

layout(std140, binding = 0) uniform ParticleView {
    mat4 view;
    mat4 projection;
    vec4 right;  // × radius, 1
    vec4 up;     // × radius, 1
};

layout(location = 0) out vec2 corner;
layout(location = 1) out float centreDepth;

void main()
{
    vec3 world = inPosition + right.xyz * inTexCoord.x + up.xyz * inTexCoord.y;
    vec4 seen = vec4(world, 1.0) * view;
    gl_Position = seen * projection;
    corner = inTexCoord;
    centreDepth = (vec4(inPosition, 1.0) * view).z;
}
