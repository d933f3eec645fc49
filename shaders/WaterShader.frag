#version 450
// The view from under the water. What the view saw (slot 2) is reconstructed in the world from
// the normal-depth image (slot 4); surfaces below the water take moving caustics (slot 5) and
// fade into the water's colour with distance; where the view ray crosses the water plane the
// world above shows through the surface, refracted (slot 3) by the waves (slot 6).

layout(location = 0) in vec2 texCoord;

layout(binding = 2) uniform sampler2D sceneColour;
layout(binding = 3) uniform sampler2D refraction;
layout(binding = 4) uniform sampler2D normalDepth;
layout(binding = 5) uniform sampler2D caustics;
layout(binding = 6) uniform sampler2D waterNormalHeight;

layout(std140, binding = 2) uniform WaterConstants {
    mat4 inverseView;
    vec4 shape;       // 0.5 (not read), brightness of the water 0.9, 1 / P00, 1 / P11
    vec4 planes;      // near, far, caustic strength 0.5, fog density 0.4
    vec4 eyeWater;    // eye position, water top Y
    vec4 forward;     // camera forward, wave scale 2 / 15
    vec4 waterColour;
    vec4 lightDirection;
    vec4 phases;      // phase 1, phase 2 (0 … 1), distortion 0.1, 0.01
};

layout(location = 0) out vec4 outColour;

// A texture footprint (d/dx in xy, d/dy in zw) that stays finite and small: neighbouring pixels
// can see points far apart (across an edge in the view, or along a ray nearly level with the
// water), and a footprint of zero or of infinity gives anisotropic filtering no direction.
vec4 Footprint(vec2 uv)
{
    vec4 d = vec4(dFdx(uv), dFdy(uv));
    if (any(isnan(d)) || any(isinf(d))) d = vec4(0.0);
    return clamp(d, -0.25, 0.25) + vec4(1e-5, 0.0, 0.0, 1e-5);
}

void main()
{
    vec4 seen = texture(normalDepth, texCoord);
    float far = planes.y;
    float depth = seen.a > 0.0 ? seen.a * far : far;
    vec2 ndc = vec2(texCoord.x * 2.0 - 1.0, 1.0 - texCoord.y * 2.0);
    vec3 viewRay = vec3(ndc * shape.zw, 1.0);
    vec3 world = (vec4(viewRay * depth, 1.0) * inverseView).xyz;
    vec3 eye = eyeWater.xyz;
    float waterTop = eyeWater.w;
    // A point at the eye gives no direction; the camera's forward stands in.
    float travelled = distance(world, eye);
    vec3 direction = travelled > 1e-5 ? (world - eye) / travelled : forward.xyz;
    vec3 colour = texture(sceneColour, texCoord).rgb;

    // Where the ray would leave through the surface, and the wave and caustic images' footprints
    // there, for every pixel: derivatives are defined only outside the branches below.
    float toSurface = (waterTop - eye.y) / max(direction.y, 1e-4);
    vec2 waveUv = (eye + direction * toSurface).xz * forward.w;
    vec2 causticUv = world.xz * forward.w * 2.0;
    vec4 waveFootprint = Footprint(waveUv);
    vec4 causticFootprint = Footprint(causticUv);

    // The ray leaves the water through its surface before it meets what was seen.
    if (direction.y > 1e-4 && toSurface < travelled) {
        vec3 n1 = textureGrad(waterNormalHeight, fract(waveUv + vec2(phases.x, 0.0)), waveFootprint.xy,
                              waveFootprint.zw).xyz * 2.0 - 1.0;
        vec3 n2 = textureGrad(waterNormalHeight, fract(waveUv * 1.7 + vec2(0.0, phases.y)),
                              waveFootprint.xy * 1.7, waveFootprint.zw * 1.7).xyz * 2.0 - 1.0;
        vec2 bend = (n1.xy + n2.xy) * phases.z;
        colour = textureLod(refraction, clamp(texCoord + bend, 0.0, 1.0), 0.0).rgb;
        travelled = toSurface;
    } else if (direction.y <= 1e-4 && world.y < waterTop) {
        // Light focused by the waves on what lies under the water.
        float focus = textureGrad(caustics, fract(causticUv + vec2(phases.x, phases.y * 0.5)),
                                  causticFootprint.xy, causticFootprint.zw).r *
                      textureGrad(caustics, fract(causticUv * 0.8 - vec2(phases.y, phases.x)),
                                  causticFootprint.xy * 0.8, causticFootprint.zw * 0.8).r;
        float lit = clamp(dot(seen.rgb * 2.0 - 1.0, -lightDirection.xyz), 0.0, 1.0);
        colour += colour * focus * planes.z * 4.0 * (0.5 + 0.5 * lit);
    }
    // The water's colour closes in with distance.
    float clarity = exp(-planes.w * travelled * 0.25);
    colour = mix(waterColour.rgb * shape.y, colour, clarity);
    outColour = vec4(colour, 1.0);
}
