#version 450
// The liquid over the view, from the blurred depth of its front surface (slot 2): normals from
// the depth's slopes, the environment (slot 0) reflected and the irradiance (slot 1) diffusely,
// in the fluid's colour, roughness and metalness; its alpha is the fluid's own where there is
// liquid and 0 elsewhere.

layout(location = 0) in vec2 texCoord;

layout(binding = 0) uniform samplerCube environmentMap;
layout(binding = 1) uniform samplerCube irradianceMap;
layout(binding = 2) uniform sampler2D fluidDepth;

layout(std140, binding = 2) uniform FluidConstants {
    mat4 inverseProjection;
    vec4 colour;
    vec4 shape;      // furthest depth of liquid (metres), alpha, 1 ÷ P00, 1 ÷ P11
    vec4 texel;      // 1 ÷ width, 1 ÷ height, roughness, metalness
    vec4 light;      // normalised light direction, flag
    vec4 eyeTone;    // eye position, tone mapping on
    vec4 toneA;      // A, B, B·C, D·E
    vec4 toneB;      // D·F, E ÷ F, exposure bias, white point
};

layout(location = 0) out vec4 outColour;

vec3 Filmic(vec3 x)
{
    return (x * (toneA.x * x + toneA.z) + toneA.w) / (x * (toneA.x * x + toneA.y) + toneB.x) - toneB.y;
}

vec3 ToneMap(vec3 c)
{
    if (eyeTone.w < 0.5) return c;
    vec3 white = Filmic(vec3(max(toneB.w, 0.01) * 11.2));
    return Filmic(c * toneB.z * 2.0) / max(white, vec3(1e-4));
}

vec3 ViewPosition(vec2 uv, float depth)
{
    vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    return vec3(ndc * shape.zw, 1.0) * depth;
}

void main()
{
    float depth = texture(fluidDepth, texCoord).r;
    if (depth <= 0.0 || depth >= shape.x) discard;
    vec3 centre = ViewPosition(texCoord, depth);
    // The slope on the side nearer in depth, so that edges take the surface's own normal.
    vec2 dx = vec2(texel.x, 0.0), dy = vec2(0.0, texel.y);
    float right = texture(fluidDepth, texCoord + dx).r, left = texture(fluidDepth, texCoord - dx).r;
    float down = texture(fluidDepth, texCoord + dy).r, up = texture(fluidDepth, texCoord - dy).r;
    vec3 ddx = abs(right - depth) < abs(depth - left) ? ViewPosition(texCoord + dx, right) - centre
                                                      : centre - ViewPosition(texCoord - dx, left);
    vec3 ddy = abs(down - depth) < abs(depth - up) ? ViewPosition(texCoord + dy, down) - centre
                                                   : centre - ViewPosition(texCoord - dy, up);
    vec3 normal = normalize(cross(ddy, ddx));
    if (dot(normal, centre) > 0.0) normal = -normal;
    vec3 toEye = normalize(-centre);
    float roughness = clamp(texel.z, 0.0, 1.0), metalness = clamp(texel.w, 0.0, 1.0);
    vec3 reflected = reflect(-toEye, normal);
    vec3 environment = textureLod(environmentMap, reflected, roughness * 6.0).rgb;
    vec3 irradiance = texture(irradianceMap, normal).rgb;
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(normal, toEye), 0.0), 5.0);
    vec3 base = colour.rgb;
    vec3 specularColour = mix(vec3(fresnel), base, metalness);
    float diffuseLight = 0.5 + 0.5 * max(dot(normal, -light.xyz), 0.0);
    vec3 lit = base * (1.0 - metalness) * irradiance * diffuseLight + environment * specularColour * (1.0 - 0.5 * roughness);
    outColour = vec4(ToneMap(lit), clamp(shape.y, 0.0, 1.0));
}
