#version 450
// Vertex stage of the screen filters: the full-screen quad is already in clip space.

layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec2 inTexCoord;

layout(location = 0) out vec2 texCoord;

void main()
{
    gl_Position = vec4(inPosition, 1.0);
    texCoord = inTexCoord;
}
