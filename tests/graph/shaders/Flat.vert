#version 450
// Position and texture coordinate in, moved by an offset; colour from vertex constants.
layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec2 inTexCoord;
layout(std140, binding = 0) uniform VertexConstants {
    vec4 offset;
    vec4 colour;
};
layout(location = 0) out vec2 texCoord;
layout(location = 1) out vec4 vertexColour;
void main()
{
    gl_Position = vec4(inPosition + offset.xyz, 1.0);
    texCoord = inTexCoord;
    vertexColour = colour;
}
