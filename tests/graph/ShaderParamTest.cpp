#include "graph/3DShader.h"
#include "graph/DrawParam.h"
#include "graph/RenderParam.h"
#include "graph/ShaderParam.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CShaderParam Lit()
{
    CShaderParam p;
    p.lit = 1;
    p.mainTexture = 1;
    return p;
}

int32_t Key(const CShaderParam& p)
{
    return p.Normalised().GetFeatureKey();
}

TEST(ShaderParamTest, FeatureKeyPutsEveryFlagInItsBit)
{
    EXPECT_EQ(CShaderParam().GetFeatureKey(), 0);
    for (int bit = 0; bit < 25; ++bit) {
        if (bit == 6 || bit == 7) continue;
        CShaderParam p = CShaderParam::FromFeatureKey(1 << bit);
        EXPECT_EQ(p.GetFeatureKey(), 1 << bit) << bit;
    }
    CShaderParam sphere;
    sphere.sphereMode = 2;
    EXPECT_EQ(sphere.GetFeatureKey(), 0x80);
    sphere.skinning = 7;  // any non-zero flag counts as one
    EXPECT_EQ(sphere.GetFeatureKey(), 0x80 | 1 << 13);
    CShaderParam a, b;
    b.normalDepthPass = 1;
    EXPECT_TRUE(a < b);
    a.physicallyBased = 1;
    EXPECT_TRUE(b < a);  // the first field decides
}

TEST(ShaderParamTest, NormalisationEdgeCases)
{
    // Physically based wins over toon.
    CShaderParam pbrToon = Lit();
    pbrToon.physicallyBased = pbrToon.toon = 1;
    CShaderParam pbr = Lit();
    pbr.physicallyBased = 1;
    EXPECT_EQ(Key(pbrToon), Key(pbr));
    EXPECT_EQ(pbrToon.Normalised(), pbr.Normalised());

    // Shadow-map passes ignore material features but keep skinning, translucency and mirror.
    CShaderParam shadowA, shadowB;
    shadowA.shadowMapPass = shadowB.shadowMapPass = 1;
    shadowA.skinning = shadowB.skinning = 1;
    shadowB.lit = shadowB.mainTexture = shadowB.toon = shadowB.specular = 1;
    shadowB.sphereMode = 2;
    shadowB.selfShadow = shadowB.outlinePass = shadowB.sky = 1;
    EXPECT_EQ(Key(shadowA), Key(shadowB));
    EXPECT_EQ(Key(shadowA), 1 << 10 | 1 << 13);
    shadowB.translucent = 1;
    EXPECT_NE(Key(shadowA), Key(shadowB));

    // Water drops the texture.
    CShaderParam water = Lit();
    water.water = 1;
    CShaderParam plainWater = water;
    plainWater.mainTexture = 0;
    EXPECT_EQ(Key(water), Key(plainWater));

    // Untextured sphere modes: add is dropped in physically based mode only; multiply stays.
    for (int mode : {1, 2}) {
        CShaderParam mmd;
        mmd.lit = 1;
        mmd.sphereMode = mode;
        EXPECT_EQ(mmd.Normalised().sphereMode, mode);
        CShaderParam physical = mmd;
        physical.physicallyBased = 1;
        EXPECT_EQ(physical.Normalised().sphereMode, mode == 1 ? 1 : 0);
    }

    // Unlit draws lose shading features; the sky keeps physically based, texture and clip plane.
    CShaderParam unlit;
    unlit.physicallyBased = unlit.specular = unlit.outlinePass = 1;
    EXPECT_EQ(Key(unlit), 0);
    CShaderParam sky = Lit();
    sky.sky = sky.physicallyBased = sky.clipPlane = sky.skinning = sky.morphBufferA = 1;
    EXPECT_EQ(Key(sky), 1 << 0 | 1 << 3 | 1 << 12 | 1 << 20);

    // Morph buffers go together or not at all.
    CShaderParam morphA = Lit();
    morphA.morphBufferA = 1;
    EXPECT_EQ(morphA.Normalised().morphBufferA, 0);
    morphA.morphBufferB = 1;
    EXPECT_EQ(morphA.Normalised().morphBufferA, 1);

    // The outline pass keeps lit, skinning, translucency, display screen and clip plane.
    CShaderParam outline = Lit();
    outline.outlinePass = outline.skinning = outline.toon = outline.clipPlane = 1;
    outline.translucent = 1;
    EXPECT_EQ(Key(outline), 1 << 2 | 1 << 13 | 1 << 17 | 1 << 19 | 1 << 20);

    // Water reflection only with water; the depth probe clears the normal-depth pass.
    CShaderParam reflection = Lit();
    reflection.physicallyBased = reflection.waterReflection = 1;
    EXPECT_EQ(reflection.Normalised().waterReflection, 0);
    CShaderParam probe = Lit();
    probe.depthProbePass = probe.normalDepthPass = probe.mainTexture = 1;
    EXPECT_EQ(Key(probe), 1 << 2 | 1 << 16);
}

TEST(ShaderParamTest, ConstantBlocksSitAtTheirByteOffsets)
{
    CRenderParam render;
    render.eyePosition[0] = 3;
    render.lightDirection[0] = 0, render.lightDirection[1] = 0, render.lightDirection[2] = 2;
    render.distance = 0;
    render.characterScale = 2;
    render.shadowRange = 16;
    CDrawParam draw;
    draw.diffuse[0] = 0.25f;
    draw.outlineWidth = 1.5f;
    draw.materialFlag20 = 1;
    draw.surfaceFactors[0] = 1.5f;
    draw.surfaceFactors[1] = 0.0f;
    draw.extraFloats = {9, 8};
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};  // translation row
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[128];
    graph::C3DShader::BuildViewConstants(render, draw, world, identity, identity, identity, 50,
                                         view);
    auto at = [](const float* block, int byteOffset) { return block[byteOffset / 4]; };
    EXPECT_EQ(at(view, 12), 5);        // translation lands in the first row's fourth column
    EXPECT_EQ(at(view, 192 + 12), 5);  // world × view × projection
    EXPECT_EQ(at(view, 320), 3);
    EXPECT_EQ(at(view, 332), 50);
    EXPECT_EQ(at(view, 380), 0);  // 1 ÷ distance with distance 0
    EXPECT_EQ(at(view, 392), 1);  // light normalised
    EXPECT_FLOAT_EQ(at(view, 400), 0.5890486f);
    EXPECT_FLOAT_EQ(at(view, 404), -0.2f);
    EXPECT_FLOAT_EQ(at(view, 416), 1 / 1.1f);
    EXPECT_EQ(at(view, 432), 0.25f);
    EXPECT_EQ(at(view, 468), 1.5f);
    EXPECT_EQ(at(view, 472), 1.0f);
    EXPECT_EQ(at(view, 480), 9);
    EXPECT_EQ(at(view, 484), 8);
    EXPECT_EQ(at(view, 488), 0);

    float material[64];
    graph::C3DShader::BuildMaterialConstants(render, draw, material);
    EXPECT_EQ(at(material, 8), 1);
    EXPECT_EQ(at(material, 12), 1);  // intensity of a fresh block
    EXPECT_FLOAT_EQ(at(material, 32), 0.995f);
    EXPECT_FLOAT_EQ(at(material, 36), 0.05f);
    EXPECT_EQ(at(material, 40), 14);
    EXPECT_EQ(at(material, 44), 0.5f);
    EXPECT_FLOAT_EQ(at(material, 84), 1 - 0.55f * 0.9f);
    EXPECT_FLOAT_EQ(at(material, 136), 0.3f * 0.1f);
    EXPECT_FLOAT_EQ(at(material, 148), 0.01f / 0.3f);
    EXPECT_FLOAT_EQ(at(material, 168), 0.1f);
    EXPECT_EQ(at(material, 224), 1);  // texture tint starts white
    EXPECT_EQ(at(material, 252), 1);
}

}  // namespace
