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
    // Points along a ray that wraps round the screen edge or lies at the eye give no direction;
    // the wave and caustic images are read at their finest level, so that such neighbours never
    // make the texture footprint explode.
    float travelled = distance(world, eye);
    vec3 direction = travelled > 1e-5 ? (world - eye) / travelled : forward.xyz;
    vec3 colour = texture(sceneColour, texCoord).rgb;

    // The ray leaves the water through its surface before it meets what was seen.
    if (direction.y > 1e-4) {
        float toSurface = (waterTop - eye.y) / direction.y;
        if (toSurface < travelled) {
            vec3 surface = eye + direction * toSurface;
            vec2 waveUv = surface.xz * forward.w;
            vec3 n1 = textureLod(waterNormalHeight, waveUv + vec2(phases.x, 0.0), 0.0).xyz * 2.0 - 1.0;
            vec3 n2 =
                textureLod(waterNormalHeight, waveUv * 1.7 + vec2(0.0, phases.y), 0.0).xyz * 2.0 - 1.0;
            vec2 bend = (n1.xy + n2.xy) * phases.z;
            colour = texture(refraction, clamp(texCoord + bend, 0.0, 1.0)).rgb;
            travelled = toSurface;
        }
    } else if (world.y < waterTop) {
        // Light focused by the waves on what lies under the water.
        vec2 causticUv = world.xz * forward.w * 2.0;
        float focus = textureLod(caustics, causticUv + vec2(phases.x, phases.y * 0.5), 0.0).r *
                      textureLod(caustics, causticUv * 0.8 - vec2(phases.y, phases.x), 0.0).r;
        float lit = clamp(dot(seen.rgb * 2.0 - 1.0, -lightDirection.xyz), 0.0, 1.0);
        colour += colour * focus * planes.z * 4.0 * (0.5 + 0.5 * lit);
    }
    // The water's colour closes in with distance.
    float clarity = exp(-planes.w * travelled * 0.25);
    colour = mix(waterColour.rgb * shape.y, colour, clarity);
    outColour = vec4(colour, 1.0);
}
