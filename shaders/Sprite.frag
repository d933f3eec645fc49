#version 450
// Pixel stage of the sprite variants. The build compiles it once per variant with these
// switches (0 or 1):
//   SPRITE_PREMULTIPLY      pair 1: the result's colour is multiplied by its alpha
//   SPRITE_KEYED            texels near the key colour become transparent
//   SPRITE_ENCODE_SRGB      the result is linear light and is written sRGB-encoded
//   SPRITE_SINGLE_CHANNEL   the texture's red channel is shown as opaque grey

layout(location = 0) in vec2 texCoord;

layout(binding = 2) uniform sampler2D image;

// 64 bytes.
layout(std140, binding = 2) uniform SpritePixelConstants {
    vec4 colour;       // multiplied
    vec4 addedColour;  // added after the multiplication
    vec4 keyWeights;   // xyz: weights of the luma and the two chroma differences; w: ignore alpha
    vec4 keyColour;    // xyz: key colour; w: threshold
};

layout(location = 0) out vec4 outColour;

vec3 ToLumaChroma(vec3 rgb)
{
    float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
    return vec3(luma, (rgb.b - luma) * 0.564, (rgb.r - luma) * 0.713);
}

vec3 EncodeSrgb(vec3 linear)
{
    vec3 c = clamp(linear, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main()
{
    vec4 texel = texture(image, texCoord);
#if SPRITE_SINGLE_CHANNEL
    texel = vec4(texel.rrr, 1.0);
#endif
    if (keyWeights.w != 0.0) texel.a = 1.0;
#if SPRITE_KEYED
    vec3 difference = (ToLumaChroma(texel.rgb) - ToLumaChroma(keyColour.rgb)) * keyWeights.xyz;
    if (length(difference) < keyColour.w) texel.a = 0.0;
#endif
    vec4 result = texel * colour + addedColour;
#if SPRITE_ENCODE_SRGB
    result.rgb = EncodeSrgb(result.rgb);
#endif
#if SPRITE_PREMULTIPLY
    result.rgb *= result.a;
#endif
    outColour = result;
}
