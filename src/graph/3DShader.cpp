/*
 * Fills and uploads the constant blocks of one 3D shader permutation. BuildViewConstants and
 * BuildMaterialConstants are static and write a zeroed float array in the slot layout, taken from
 * the frame's render parameters and the draw's parameters. The Set methods build a block on the
 * stack and pass it to the wrapped CShader. Matrices go in transposed at 16 floats each, and every
 * other entry is a group of four floats. The bone palette is only accepted by a permutation made
 * with skinning.
 */
#include "graph/3DShader.h"

#include "graph/DrawParam.h"
#include "graph/MatrixBlock.h"
#include "graph/RenderParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graph {
namespace {

void Store4(float* block, float a, float b, float c, float d)
{
    block[0] = a;
    block[1] = b;
    block[2] = c;
    block[3] = d;
}

// Copies the light direction and scales it to unit length. A zero vector is left as zero rather
// than divided, so no NaNs reach the block.
void NormalisedLight(const CRenderParam& render, float (&direction)[3])
{
    std::copy(render.lightDirection, render.lightDirection + 3, direction);
    float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                             direction[2] * direction[2]);
    if (length == 0) return;
    for (float& value : direction) value /= length;
}

float ClampSurface(float value)
{
    // Clamps into [0.05, 0.995]; for example 1.2 gives 0.995 and -0.3 gives 0.05.
    return std::max(std::min(value, 0.995f), 0.05f);  // upper bound first, then the lower
}

}  // namespace

C3DShader::C3DShader(CGraph* graph, bool skinning)
    : m_shader(std::make_unique<CShader>(graph)), m_skinning(skinning)
{
}

bool C3DShader::Create(const std::vector<uint8_t>& vertex, const std::vector<uint8_t>& pixel)
{
    // A permutation without skinning asks for a slot 1 size of 0.
    return m_shader->Create(vertex.data(), static_cast<uint32_t>(vertex.size()), pixel.data(),
                            static_cast<uint32_t>(pixel.size()), kViewConstantSize,
                            m_skinning ? kBoneConstantSize : 0, kMaterialConstantSize);
}

void C3DShader::BuildViewConstants(const CRenderParam& render, const CDrawParam& draw,
                                   const float* world, const float* view, const float* projection,
                                   const float* shadow, float farDistance, float (&block)[128])
{
    // Zeroing first keeps unused lanes at 0, such as the fourth float of several groups and any of
    // floats 120 to 127 past the draw's extra floats.
    std::memset(block, 0, sizeof(block));
    float worldView[16], worldViewProjection[16];
    // The products are taken in the order world, view, projection, matching the row-vector
    // convention p · W · V · P.
    MultiplyMatrices(world, view, worldView);
    MultiplyMatrices(worldView, projection, worldViewProjection);
    // Floats 0, 16, 32, 48 and 64 start the world, view, world-view, world-view-projection and
    // shadow matrices, so the five fill the first 320 bytes.
    StoreTransposed(world, block + 0);
    StoreTransposed(view, block + 16);
    StoreTransposed(worldView, block + 32);
    StoreTransposed(worldViewProjection, block + 48);
    StoreTransposed(shadow, block + 64);
    // Float 83 holds the far distance passed in, not render.farDistance, which the material block
    // uses instead.
    Store4(block + 80, render.eyePosition[0], render.eyePosition[1], render.eyePosition[2],
           farDistance);
    std::copy(render.scatteringLightColour, render.scatteringLightColour + 4, block + 84);
    std::copy(render.sunColour, render.sunColour + 4, block + 88);
    const float betaR = render.betaR, betaM = render.betaM, g = render.g;
    // The reciprocal of the distance, with 0 for a zero distance so nothing is divided by zero.
    Store4(block + 92, betaR, betaM, g, render.distance != 0 ? 1 / render.distance : 0);
    float light[3];
    NormalisedLight(render, light);
    Store4(block + 96, light[0], light[1], light[2], 0);
    // Derived from the coefficients: for g = 0.5 the second and third lanes are -1 and 1.25, and
    // the fourth is 0.25 × betaM times its constant.
    Store4(block + 100, betaR * 0.5890486f, g * -2, g * g + 1,
           (1 - g) * (1 - g) * betaM * 0.7853982f);
    const float sum = betaR + betaM;
    // Holds the inverse of the summed coefficients, or 0 when the sum is 0, and the negated sum;
    // betaR 0.3 and betaM 0.2 give 2 and -0.5.
    Store4(block + 104, sum != 0 ? 1 / sum : 0, -sum, 0, 0);
    std::copy(draw.diffuse, draw.diffuse + 4, block + 108);
    std::copy(draw.ambient, draw.ambient + 4, block + 112);
    Store4(block + 116, render.lightScatteringOn ? 1.0f : 0.0f, draw.outlineWidth,
           draw.materialFlag20 ? 1.0f : 0.0f, draw.normalRate);
    // At most eight extra floats are copied into floats 120 to 127, which end the 512-byte block.
    // Fewer leave the rest at zero, and more are ignored.
    for (size_t i = 0; i < 8 && i < draw.extraFloats.size(); ++i)
        block[120 + i] = draw.extraFloats[i];
}

void C3DShader::BuildMaterialConstants(const CRenderParam& render, const CDrawParam& draw,
                                       float (&block)[64])
{
    // The material block is 64 floats, the 256 bytes of pixel slot 0.
    std::memset(block, 0, sizeof(block));
    float light[3];
    NormalisedLight(render, light);
    Store4(block + 0, light[0], light[1], light[2], render.lightIntensity);
    Store4(block + 4, render.eyePosition[0], render.eyePosition[1], render.eyePosition[2],
           render.farDistance);
    // Lane 2 is shadow range minus character scale, and lane 3 is the scale's reciprocal or 0;
    // range 10 and scale 2 give 8 and 0.5.
    Store4(block + 8, ClampSurface(draw.surfaceFactors[0]), ClampSurface(draw.surfaceFactors[1]),
           render.shadowRange - render.characterScale,
           render.characterScale != 0 ? 1 / render.characterScale : 0);
    Store4(block + 12, render.lightScatteringOn ? 1.0f : 0.0f, render.toneMappingOn ? 1.0f : 0.0f,
           render.reliefMappingOn ? 1.0f : 0.0f, 0);
    Store4(block + 16, render.lightColour[0], render.lightColour[1], render.lightColour[2], 0);
    const float rate = render.shadowRate;
    // Each colour lane is one minus rate times the shadow colour; rate 0.5 with a component of 0.4
    // gives 0.8, and rate 0 gives 1.
    Store4(block + 20, 1 - rate * render.shadowColour[0], 1 - rate * render.shadowColour[1],
           1 - rate * render.shadowColour[2], rate);
    Store4(block + 24, draw.specular[0], draw.specular[1], draw.specular[2], draw.specularPower);
    std::copy(draw.outlineColour, draw.outlineColour + 4, block + 28);
    // Fills from float 32; the next group starts at float 40.
    render.GetToneMappingValues(block + 32);
    Store4(block + 40, render.waterPhase1, render.waterPhase2, 0.1f, 0.01f);
    std::copy(draw.waterColour, draw.waterColour + 4, block + 44);
    Store4(block + 48, render.clipPlanePoint[0], render.clipPlanePoint[1], render.clipPlanePoint[2],
           draw.mirrorColour[3]);
    Store4(block + 52, render.clipPlaneNormal[0], render.clipPlaneNormal[1],
           render.clipPlaneNormal[2], 0);
    std::copy(draw.textureTint, draw.textureTint + 4, block + 56);
    std::copy(draw.sphereTint, draw.sphereTint + 4, block + 60);
}

bool C3DShader::SetViewConstants(const CRenderParam& render, const CDrawParam& draw,
                                 const float* world, const float* view, const float* projection,
                                 const float* shadow, float farDistance)
{
    // Refuses a shader that is not yet created, or whose slot 0 size is not the 512 bytes the
    // block fills.
    if (!m_shader->IsCreated() || m_shader->GetConstantSize(0) != kViewConstantSize) return false;
    float block[128];
    BuildViewConstants(render, draw, world, view, projection, shadow, farDistance, block);
    return m_shader->UpdateVertexConstants(0, block);
}

bool C3DShader::SetMaterialConstants(const CRenderParam& render, const CDrawParam& draw)
{
    float block[64];
    BuildMaterialConstants(render, draw, block);
    return m_shader->UpdatePixelConstants(block);
}

bool C3DShader::SetBones(const void* boneBlock)
{
    // Returns false without touching the shader for a permutation made without skinning.
    if (!m_skinning) return false;
    return m_shader->UpdateVertexConstants(1, boneBlock);
}

}  // namespace graph
