#version 450
// Vertex stage of every sprite variant: the quad corner through world × view-projection, and
// its texture coordinate through the draw's scale and offset.

layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec2 inTexCoord;

// 160 bytes; matrices are stored transposed, so a row vector times the matrix is `v * m`.
layout(std140, binding = 0) uniform SpriteVertexConstants {
    mat4 world;
    mat4 worldViewProjection;
    vec4 scalar;        // x: the draw's scalar
    vec4 texTransform;  // u scale, v scale, u offset, v offset
};

layout(location = 0) out vec2 texCoord;

void main()
{
    gl_Position = vec4(inPosition, 1.0) * worldViewProjection;
    texCoord = inTexCoord * texTransform.xy + texTransform.zw;
}
