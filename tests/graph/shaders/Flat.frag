#version 450
layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec4 vertexColour;
layout(binding = 0) uniform sampler2D mainTexture;
layout(std140, binding = 2) uniform PixelConstants {
    vec4 tint;
};
layout(location = 0) out vec4 outColour;
void main()
{
    outColour = vertexColour * tint * texture(mainTexture, texCoord);
}
