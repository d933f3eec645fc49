/*
 * Copies the render values a scene file keeps between its plain record and a CRenderParam, field
 * by field in both directions. The record's defaults come through the same copy, taken from the
 * start-of-scene parameters, so the two cannot drift apart.
 */
#include "scenefile/SceneFile.h"

#include "graph/RenderParam.h"

#include <algorithm>
#include <iterator>

SSceneRenderSettings::SSceneRenderSettings()
{
    // The float members have no in-class initialisers, so without this copy they would start
    // undefined.
    ReadFrom(CRenderParam::SceneStart());
}

void SSceneRenderSettings::ReadFrom(const CRenderParam& param)
{
    // std::size of the member array gives 3, so exactly three colour components are copied; the
    // source array must hold at least that many.
    std::copy_n(param.lightColour, std::size(lightColour), lightColour);
    lightIntensity = param.lightIntensity;
    std::copy_n(param.shadowColour, std::size(shadowColour), shadowColour);
    shadowRate = param.shadowRate;
    betaR = param.betaR;
    betaM = param.betaM;
    g = param.g;
    distance = param.distance;
    std::copy_n(param.scatteringLightColour, std::size(scatteringLightColour),
                scatteringLightColour);
    std::copy_n(param.sunColour, std::size(sunColour), sunColour);
    shoulderStrength = param.shoulderStrength;
    linearStrength = param.linearStrength;
    linearAngle = param.linearAngle;
    toeStrength = param.toeStrength;
    toeNumerator = param.toeNumerator;
    toeDenominator = param.toeDenominator;
    exposureBias = param.exposureBias;
    whitePoint = param.whitePoint;
    // Any nonzero outline flag counts as on. The mode is inverted: physically based flag 1 gives
    // mode 0, and flag 0 gives mode 1.
    isOutlineOn = param.outlineOn != 0;
    renderMode = param.physicallyBased != 0 ? 0 : 1;
}

void SSceneRenderSettings::WriteTo(CRenderParam& param) const
{
    std::copy_n(lightColour, std::size(lightColour), param.lightColour);
    param.lightIntensity = lightIntensity;
    std::copy_n(shadowColour, std::size(shadowColour), param.shadowColour);
    param.shadowRate = shadowRate;
    param.betaR = betaR;
    param.betaM = betaM;
    param.g = g;
    param.distance = distance;
    std::copy_n(scatteringLightColour, std::size(scatteringLightColour),
                param.scatteringLightColour);
    std::copy_n(sunColour, std::size(sunColour), param.sunColour);
    param.shoulderStrength = shoulderStrength;
    param.linearStrength = linearStrength;
    param.linearAngle = linearAngle;
    param.toeStrength = toeStrength;
    param.toeNumerator = toeNumerator;
    param.toeDenominator = toeDenominator;
    param.exposureBias = exposureBias;
    param.whitePoint = whitePoint;
    param.outlineOn = isOutlineOn ? 1 : 0;
    // Mode 0 writes flag 1, and every other mode value writes 0. The outline flag is stored as
    // exactly 0 or 1.
    param.physicallyBased = renderMode == 0 ? 1 : 0;
}
