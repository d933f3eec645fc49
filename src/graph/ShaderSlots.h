// Where the device's binding slots land in GL. Constant-buffer slots become uniform-buffer
// bindings, shader-resource slots texture units or storage-buffer bindings; the GLSL sources
// in shaders/ use the same numbers.
#pragma once

namespace graph::slot {

// Uniform-buffer bindings.
constexpr int kVertexConstant0 = 0;   // view and object constants
constexpr int kVertexConstant1 = 1;   // skinning palette
constexpr int kPixelConstant0 = 2;    // material and lighting constants
constexpr int kComputeConstant0 = 3;  // compute constant slots 0..2 → 3..5
constexpr int kComputeConstantCount = 3;

// Texture units: pixel-shader resource slot n → unit n, vertex-shader slot n → unit 16 + n.
constexpr int kPixelTextureCount = 14;
constexpr int kVertexTexture0 = 16;
constexpr int kVertexTextureCount = 16;
constexpr int kComputeTexture0 = 32;  // compute resource slots 0..3 as textures

// Storage-buffer bindings: compute resource slots 0..3, compute unordered-access slot 0,
// vertex-shader buffer resources 0..7.
constexpr int kComputeBuffer0 = 0;
constexpr int kComputeBufferCount = 4;
constexpr int kComputeUnordered0 = 4;
constexpr int kVertexBuffer0 = 8;

}  // namespace graph::slot
