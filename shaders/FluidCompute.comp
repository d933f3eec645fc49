#version 450
// The particle fluid's compute stages, one program per value of STAGE (0 … 13), each run over
// groups of 512 invocations. A smoothed-particle simulation: every particle is keyed by the
// grid cell it lies in, the keys are sorted (bitonic sort), each cell records the range of
// sorted keys it holds, and density, pressure and viscosity sum over the particles within the
// kernel radius, found in the cells around a particle. Particles collide with the characters' bodies and with the depth
// probe (what the viewer sees of the scene), and each ends as a quad of four vertices.
//
// Particle record, 15 words: [0] 1 for a particle, 0 for an empty slot; [1–3] position;
// [4–6] velocity; [7–9] the position at the start of the frame's step; [10] the body it
// touched this step (int, −1 none); [11] 1 when it touched the probe's surface this step
// (int, −1 none); [12] age in seconds; [13], [14] unused.
//
// The grid has N = 256 cells per axis of size c (the domain ÷ N). A cell's coordinates are
// (position − reference) ÷ c plus (N ÷ 2, N, N ÷ 2): centred on the reference point across,
// reaching down from it, so that the grid holds the space below and around the viewer's head.
// Particles outside the grid move and collide but do not interact with each other.

layout(local_size_x = 512) in;

const uint kGridCells = 256u;
const uint kNoKey = 0xFFFFFFFFu;
const uint kNoCell = 0xFFFFFFFFu;
const uint kRecord = 15u;
// The simulation's time step, as the scene passes it to the stages that take it.
const float kSubstepSeconds = 1.0 / 480.0;
const vec3 kGravity = vec3(0.0, -9.8, 0.0);
const float kPi = 3.14159265;

// Compute constant slot 0 (binding 3): the stage's own block, at most 160 bytes.
layout(std140, binding = 3) uniform StageConstants {
    vec4 block[10];
};

// Compute resources t0 … t3 (bindings 0 … 3) and the unordered-access output u0 (binding 4).
#if STAGE == 0 || STAGE == 7 || STAGE == 9 || STAGE == 10 || STAGE == 12
layout(std430, binding = 4) buffer Particles { float particles[]; };
#else
layout(std430, binding = 2) readonly buffer ParticlesIn { float particles[]; };
#endif

vec3 Position(uint i) { return vec3(particles[i * kRecord + 1u], particles[i * kRecord + 2u], particles[i * kRecord + 3u]); }
vec3 Velocity(uint i) { return vec3(particles[i * kRecord + 4u], particles[i * kRecord + 5u], particles[i * kRecord + 6u]); }

#if STAGE == 0 || STAGE == 7 || STAGE == 9 || STAGE == 10 || STAGE == 12
void SetPosition(uint i, vec3 p) { particles[i * kRecord + 1u] = p.x; particles[i * kRecord + 2u] = p.y; particles[i * kRecord + 3u] = p.z; }
void SetVelocity(uint i, vec3 v) { particles[i * kRecord + 4u] = v.x; particles[i * kRecord + 5u] = v.y; particles[i * kRecord + 6u] = v.z; }
#endif

bool IsParticle(uint i) { return i * kRecord < uint(particles.length()) && particles[i * kRecord] > 0.5; }

// The grid transform: scale in xyz, offset in the xyz of the second vector.
ivec3 CellOf(vec3 position, vec4 scale, vec4 offset)
{
    vec3 cell = floor(position * scale.xyz + offset.xyz) + vec3(kGridCells / 2u, kGridCells, kGridCells / 2u);
    return ivec3(cell);
}

bool IsInGrid(ivec3 cell) { return all(greaterThanEqual(cell, ivec3(0))) && all(lessThan(cell, ivec3(kGridCells))); }

uint KeyOf(ivec3 cell) { return uint(cell.x) + kGridCells * (uint(cell.y) + kGridCells * uint(cell.z)); }

#if STAGE == 5 || STAGE == 6 || STAGE == 11
layout(std430, binding = 0) readonly buffer Grid { uvec2 grid[]; };
layout(std430, binding = 1) readonly buffer Sorted { uvec2 sorted[]; };
#endif
#if STAGE == 6 || STAGE == 11
// Density and the particle's volume (mass ÷ density).
layout(std430, binding = 3) readonly buffer Density { vec2 density[]; };
#endif

// Neighbours: every particle j within `radius` of `position` (the kernel radius, never more
// than a cell), found in the cells the sphere of that radius overlaps (at most two along each
// axis), visited with the body of VISIT (j, offset d from j to i, squared distance r2).
#define FOR_EACH_NEIGHBOUR(position, radius, VISIT)                                             \
    ivec3 lowest = CellOf(position - vec3(radius), block[1], block[2]);                          \
    ivec3 highest = CellOf(position + vec3(radius), block[1], block[2]);                         \
    for (int cz = lowest.z; cz <= highest.z; ++cz)                                               \
        for (int cy = lowest.y; cy <= highest.y; ++cy)                                           \
            for (int cx = lowest.x; cx <= highest.x; ++cx) {                                     \
                ivec3 near = ivec3(cx, cy, cz);                                                  \
                if (!IsInGrid(near)) continue;                                                   \
                uint key = KeyOf(near);                                                          \
                uvec2 range = grid[key];                                                         \
                if (range.x == kNoCell) continue;                                                \
                for (uint s = range.x; s < range.y && s < uint(sorted.length()); ++s) {          \
                    if (sorted[s].x != key) break;                                               \
                    uint j = sorted[s].y;                                                        \
                    vec3 d = position - Position(j);                                             \
                    float r2 = dot(d, d);                                                        \
                    if (r2 >= radius * radius) continue;                                         \
                    VISIT;                                                                       \
                }                                                                                \
            }

#if STAGE == 0
// Start of the step: remember where each particle is, forget last step's contacts, age it.
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (!IsParticle(i)) return;
    float seconds = block[0].x;
    uint base = i * kRecord;
    particles[base + 7u] = particles[base + 1u];
    particles[base + 8u] = particles[base + 2u];
    particles[base + 9u] = particles[base + 3u];
    particles[base + 10u] = intBitsToFloat(-1);
    particles[base + 11u] = intBitsToFloat(-1);
    particles[base + 12u] += seconds;
}

#elif STAGE == 1
// Cell keys: (key, particle) per slot; empty slots and particles outside the grid sort last.
layout(std430, binding = 4) writeonly buffer Keys { uvec2 keys[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(keys.length())) return;
    uint key = kNoKey;
    if (IsParticle(i)) {
        ivec3 cell = CellOf(Position(i), block[0], block[1]);
        if (IsInGrid(cell)) key = KeyOf(cell);
    }
    keys[i] = uvec2(key, i);
}

#elif STAGE == 2
// One pass of the bitonic sort, block (b, a): slot i is compared with slot i xor b, in
// ascending order where (i and a) is 0. Each invocation writes only its own slot of the output.
layout(std430, binding = 0) readonly buffer KeysIn { uvec2 keysIn[]; };
layout(std430, binding = 4) writeonly buffer KeysOut { uvec2 keysOut[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    uint count = uint(keysIn.length());
    if (i >= count) return;
    uint b = floatBitsToUint(block[0].x);
    uint a = floatBitsToUint(block[0].y);
    uint partner = i ^ b;
    uvec2 mine = keysIn[i];
    if (partner >= count) {
        keysOut[i] = mine;
        return;
    }
    uvec2 other = keysIn[partner];
    bool isAscending = (i & a) == 0u;
    // Ties keep a fixed order by particle, so that every pass agrees on it.
    bool isOtherLess = other.x < mine.x || (other.x == mine.x && other.y < mine.y);
    bool takesLess = (i < partner) == isAscending;
    keysOut[i] = (takesLess == isOtherLess) ? other : mine;
}

#elif STAGE == 3
// Every cell empty.
layout(std430, binding = 4) writeonly buffer GridOut { uvec2 grid[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i < uint(grid.length())) grid[i] = uvec2(kNoCell, kNoCell);
}

#elif STAGE == 4
// Each cell's range [first, end) of the sorted keys.
layout(std430, binding = 0) readonly buffer SortedIn { uvec2 sorted[]; };
layout(std430, binding = 4) buffer GridOut { uvec2 grid[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    uint count = min(floatBitsToUint(block[0].x), uint(sorted.length()));
    if (i >= count) return;
    uint key = sorted[i].x;
    if (key == kNoKey || key >= uint(grid.length())) return;
    if (i == 0u || sorted[i - 1u].x != key) grid[key].x = i;
    if (i + 1u == count || sorted[i + 1u].x != key) grid[key].y = i + 1u;
}

#elif STAGE == 5
// Density: the poly6 kernel sum. Block: h², m, 315 ÷ (64 π h⁹), count, grid transform.
layout(std430, binding = 4) writeonly buffer DensityOut { vec2 density[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(density.length())) return;
    float count = float(floatBitsToUint(block[0].w));
    if (float(i) >= count || !IsParticle(i)) {
        density[i] = vec2(0.0);
        return;
    }
    float h2 = block[0].x, mass = block[0].y, poly6 = block[0].z;
    vec3 position = Position(i);
    float h = sqrt(h2);
    float sum = 0.0;
    FOR_EACH_NEIGHBOUR(position, h, {
        float w = h2 - r2;
        sum += mass * poly6 * w * w * w;
    })
    // A particle alone still counts itself.
    sum = max(sum, mass * poly6 * h2 * h2 * h2);
    density[i] = vec2(sum, mass / sum);
}

#elif STAGE == 6
// Pressure: the symmetric spiky-gradient force of p = k (ρ − ρ0), pushing only (no tension).
// Block: h, m, 315 ÷ (64 π h⁹), count, grid transform with the rest density ρ0 and the
// smallest distance in its free places. The stiffness keeps the speed of sound within what
// the time step can carry: 0.25 h per step.
layout(std430, binding = 4) writeonly buffer Acceleration { float acceleration[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i * 3u + 2u >= uint(acceleration.length())) return;
    vec3 sum = vec3(0.0);
    float count = float(floatBitsToUint(block[0].w));
    if (float(i) < count && IsParticle(i)) {
        float h = block[0].x, mass = block[0].y;
        float restDensity = block[1].w, smallest = block[2].w;
        float soundSpeed = 0.25 * h / kSubstepSeconds;
        float stiffness = soundSpeed * soundSpeed;
        float spiky = -45.0 / (kPi * pow(h, 6.0));
        vec3 position = Position(i);
        float pi = stiffness * max(density[i].x - restDensity, 0.0);
        float rhoI = max(density[i].x, 1e-6);
        FOR_EACH_NEIGHBOUR(position, h, {
            if (j == i) continue;
            float r = sqrt(r2);
            float rhoJ = max(density[j].x, 1e-6);
            float pj = stiffness * max(rhoJ - restDensity, 0.0);
            // Particles on the same spot part in a direction of their own.
            vec3 direction = r > smallest ? d / r : normalize(vec3(float(i) - float(j), 1.0, 0.5));
            float g = h - max(r, smallest);
            sum -= direction * (mass * (pi / (rhoI * rhoI) + pj / (rhoJ * rhoJ)) * spiky * g * g);
        })
    }
    acceleration[i * 3u] = sum.x;
    acceleration[i * 3u + 1u] = sum.y;
    acceleration[i * 3u + 2u] = sum.z;
}

#elif STAGE == 7
// One substep of motion under gravity and pressure, then collision with the bodies.
// Block: the number of bodies. Slot 1 holds each body's transform from its unit shape, slot 2
// the inverse. A transform's fourth column (unused by an affine map) names the shape: [0] 0
// sphere, 1 box, 2 capsule; [1] a capsule's half length between its two half spheres, in
// radii.
layout(std430, binding = 0) readonly buffer Acceleration { float acceleration[]; };
layout(std140, binding = 4) uniform Colliders { mat4 colliders[768]; };
layout(std140, binding = 5) uniform InverseColliders { mat4 inverseColliders[768]; };

// The point of the unit shape's surface nearest to a point inside it; the point itself when
// outside.
vec3 PushOut(vec3 p, float kind, float halfLength)
{
    if (kind < 0.5) {
        float d = length(p);
        if (d >= 1.0) return p;
        return d > 1e-6 ? p / d : vec3(0.0, 1.0, 0.0);
    }
    if (kind < 1.5) {
        vec3 a = abs(p);
        if (a.x >= 1.0 || a.y >= 1.0 || a.z >= 1.0) return p;
        if (a.y >= a.x && a.y >= a.z) return vec3(p.x, p.y < 0.0 ? -1.0 : 1.0, p.z);
        if (a.x >= a.z) return vec3(p.x < 0.0 ? -1.0 : 1.0, p.y, p.z);
        return vec3(p.x, p.y, p.z < 0.0 ? -1.0 : 1.0);
    }
    vec3 axis = vec3(0.0, clamp(p.y, -halfLength, halfLength), 0.0);
    vec3 q = p - axis;
    float d = length(q);
    if (d >= 1.0) return p;
    return axis + (d > 1e-6 ? q / d : vec3(1.0, 0.0, 0.0));
}

void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (!IsParticle(i) || i * 3u + 2u >= uint(acceleration.length())) return;
    vec3 a = vec3(acceleration[i * 3u], acceleration[i * 3u + 1u], acceleration[i * 3u + 2u]);
    vec3 v = Velocity(i) + (a + kGravity) * kSubstepSeconds;
    vec3 x = Position(i) + v * kSubstepSeconds;
    uint bodies = min(floatBitsToUint(block[0].x), 768u);
    for (uint k = 0u; k < bodies; ++k) {
        mat4 toShape = inverseColliders[k];
        vec3 local = (vec4(x, 1.0) * toShape).xyz;
        mat4 fromShape = colliders[k];
        vec3 pushed = PushOut(local, fromShape[3][0], fromShape[3][1]);
        if (pushed == local) continue;
        vec3 moved = (vec4(pushed, 1.0) * mat4(fromShape[0], fromShape[1], fromShape[2], vec4(0.0, 0.0, 0.0, 1.0))).xyz;
        vec3 normal = moved - x;
        float length2 = dot(normal, normal);
        x = moved;
        particles[i * kRecord + 10u] = intBitsToFloat(int(k));
        if (length2 <= 0.0) continue;
        normal *= inversesqrt(length2);
        float into = dot(v, normal);
        if (into < 0.0) v -= into * normal;
        v *= 0.9;  // friction along the body
    }
    SetVelocity(i, v);
    SetPosition(i, x);
}

#elif STAGE == 8
// Every quad folded to a point: the particles vanish from the drawing until the next step.
layout(std430, binding = 4) writeonly buffer Quads { float quads[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i < uint(quads.length())) quads[i] = 0.0;
}

#elif STAGE == 9
// Collision with what the viewer sees: the depth probe holds view normals (× 0.5 + 0.5) and
// view depth ÷ far, 0 where nothing was drawn. A particle that lies behind the visible
// surface, but by less than the thickness 8 r, is put back on it. Block: view matrix and its
// inverse, time step, 8 r, probe far distance, P00 and P11 of the probe projection, viewer
// direction.
layout(binding = 32) uniform sampler2D probe;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (!IsParticle(i)) return;
    mat4 view = mat4(block[0], block[1], block[2], block[3]);
    mat4 inverseView = mat4(block[4], block[5], block[6], block[7]);
    float thickness = block[8].y, far = block[8].z;
    vec2 focal = vec2(block[8].w, block[9].x);
    vec3 viewerDirection = block[9].yzw;
    vec3 x = Position(i);
    vec3 seen = (vec4(x, 1.0) * view).xyz;
    if (seen.z <= 0.01) return;
    vec2 ndc = seen.xy * focal / seen.z;
    if (any(greaterThan(abs(ndc), vec2(1.0)))) return;
    vec4 texel = textureLod(probe, vec2(0.5 + 0.5 * ndc.x, 0.5 - 0.5 * ndc.y), 0.0);
    if (texel.a <= 0.0) return;
    float surface = texel.a * far;
    if (seen.z < surface || seen.z > surface + thickness) return;
    vec3 onSurface = seen * (surface / seen.z);
    vec3 normal = normalize((vec4(texel.xyz * 2.0 - 1.0, 0.0) * inverseView).xyz);
    // The surface faces the viewer: a normal turned away is a back face seen through.
    if (dot(normal, viewerDirection) > 0.0) normal = -normal;
    SetPosition(i, (vec4(onSurface, 1.0) * inverseView).xyz);
    vec3 v = Velocity(i);
    float into = dot(v, normal);
    if (into < 0.0) v -= into * normal;
    SetVelocity(i, v * 0.9);
    particles[i * kRecord + 11u] = intBitsToFloat(1);
}

#elif STAGE == 10
// A particle that touched a surface this step moves on with what the step left it: its
// velocity becomes its displacement over the step's two substeps. Block: 1 ÷ time step.
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (!IsParticle(i)) return;
    uint base = i * kRecord;
    bool touched = floatBitsToInt(particles[base + 10u]) >= 0 || floatBitsToInt(particles[base + 11u]) >= 0;
    if (!touched) return;
    vec3 start = vec3(particles[base + 7u], particles[base + 8u], particles[base + 9u]);
    SetVelocity(i, (Position(i) - start) * (0.5 * block[0].x));
}

#elif STAGE == 11
// Viscosity: each particle's velocity drawn towards its neighbours', weighted by the
// viscosity kernel's Laplacian 45 ÷ (π h⁶) (h − r) and their volumes. Block: h, viscosity,
// 45 ÷ (π h⁶), count, grid transform with the time step in its free places. The change is
// bounded so that no particle overshoots its neighbours' mean.
layout(std430, binding = 4) writeonly buffer VelocityChange { float change[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (i * 3u + 2u >= uint(change.length())) return;
    vec3 sum = vec3(0.0);
    float count = float(floatBitsToUint(block[0].w));
    if (float(i) < count && IsParticle(i)) {
        float h = block[0].x, viscosity = block[0].y, laplacian = block[0].z;
        float seconds = block[1].w;
        vec3 position = Position(i);
        vec3 velocity = Velocity(i);
        float weights = 0.0;
        FOR_EACH_NEIGHBOUR(position, h, {
            if (j == i) continue;
            float w = density[j].y * laplacian * (h - sqrt(r2)) * h * h;
            sum += w * (Velocity(j) - velocity);
            weights += w;
        })
        float rate = viscosity * seconds * 0.01;
        if (weights * rate > 0.5) rate = 0.5 / weights;
        sum *= rate;
    }
    change[i * 3u] = sum.x;
    change[i * 3u + 1u] = sum.y;
    change[i * 3u + 2u] = sum.z;
}

#elif STAGE == 12
layout(std430, binding = 0) readonly buffer VelocityChange { float change[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    if (!IsParticle(i) || i * 3u + 2u >= uint(change.length())) return;
    SetVelocity(i, Velocity(i) + vec3(change[i * 3u], change[i * 3u + 1u], change[i * 3u + 2u]));
}

#elif STAGE == 13
// Quad vertices, one invocation each: the particle's centre and the corner as a texture
// coordinate (−1 … 1); the vertex shader spreads the corners across the view.
layout(std430, binding = 4) writeonly buffer Quads { float quads[]; };
const vec2 kCorners[4] = vec2[](vec2(-1.0, 1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, -1.0));
void main()
{
    uint vertex = gl_GlobalInvocationID.x;
    uint i = vertex / 4u;
    uint base = vertex * 5u;
    if (base + 4u >= uint(quads.length())) return;
    vec3 x = IsParticle(i) ? Position(i) : vec3(0.0);
    vec2 corner = IsParticle(i) ? kCorners[vertex % 4u] : vec2(0.0);
    quads[base] = x.x;
    quads[base + 1u] = x.y;
    quads[base + 2u] = x.z;
    quads[base + 3u] = corner.x;
    quads[base + 4u] = corner.y;
}
#endif
