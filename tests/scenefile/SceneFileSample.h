// A scene in which every item differs from its default, for the scene file tests.
#pragma once

#include "scenefile/SceneFile.h"

namespace test {

// Returns a new record on each call, so a test can change its copy and call again for the
// untouched values to compare against.
inline SSceneFile MakeSampleScene()
{
    SSceneFile scene;
    scene.cameraPosition = {1.5f, 2.25f, -3.0f};
    // Unit length, since 0.6 squared plus 0.8 squared is 1; the other orientations here are unit
    // or very close to it.
    scene.cameraOrientation = {0.0f, 0.6f, 0.0f, 0.8f};
    scene.headOffset = {0.1f, 1.6f, -0.2f};
    scene.lightAngles[0] = 45.0f;
    scene.lightAngles[1] = -30.0f;
    // On, while a default record holds All.
    scene.shadowMode = SSceneFile::kShadowOn;
    SSceneRenderSettings& render = scene.render;
    render.lightColour[0] = 0.5f;
    render.lightColour[1] = 0.6f;
    render.lightColour[2] = 0.7f;
    render.lightIntensity = 2.5f;
    render.shadowColour[0] = 0.2f;
    render.shadowColour[1] = 0.3f;
    render.shadowColour[2] = 0.4f;
    render.shadowRate = 0.8f;
    render.betaR = 2.0f;
    render.betaM = 0.3f;
    render.g = 0.4f;
    render.distance = 123.0f;
    render.scatteringLightColour[0] = 1.1f;
    render.scatteringLightColour[1] = 1.2f;
    render.scatteringLightColour[2] = 1.3f;
    render.sunColour[0] = 0.7f;
    render.sunColour[1] = 0.75f;
    render.sunColour[2] = 0.95f;
    render.shoulderStrength = 0.11f;
    render.linearStrength = 0.12f;
    render.linearAngle = 0.13f;
    render.toeStrength = 0.14f;
    render.toeNumerator = 0.15f;
    render.toeDenominator = 0.16f;
    render.exposureBias = 0.17f;
    render.whitePoint = 0.18f;
    render.isOutlineOn = true;
    // Mode 1, not the default 0, which WriteTo turns into physicallyBased 0.
    render.renderMode = 1;
    scene.selectedBone = "\x93\xaa";  // 頭

    SSceneCharacter first;
    first.modelPath = "UserFile\\Model\\Gene\\Gene_light.pmx";
    first.motionPath = "UserFile\\Motion\\dance.vmd";
    first.voicePath = "UserFile\\Voice\\song.wav";
    first.position = {0.5f, 0.0f, 1.25f};
    first.orientation = {0.0f, 0.0f, 0.6f, 0.8f};
    first.sizeFactors[0] = 2.0f;
    first.sizeFactors[1] = 0.5f;
    first.morphWeights = {{"\x82\xa0", 0.75f}, {"\x82\xdc\x82\xce\x82\xbd\x82\xab", 1.0f}};
    first.adjustBoneMode = 0;
    first.interaction = {true, true, true, true};
    // Links to index 1, the second character, which exists, so the loader keeps the link.
    first.motionLink = 1;
    // In ascending byte order, as the writer puts them.
    first.posedBones = {{"Z", {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f}},
                        {"\x8d\xb6\x98\x72", {0.1f, 0.2f, 0.3f, 0.927f}, {0.0f, 0.0f, 0.0f}}};

    // Only some fields are set: with no motion path the loader skips this character's motion load,
    // and it has no morphs or posed bones.
    SSceneCharacter second;
    second.modelPath = "UserFile\\Model\\Other\\other.pmx";
    second.position = {-1.0f, 0.0f, 0.0f};
    second.adjustBoneMode = 2;
    second.interaction = {false, true, false, true};
    scene.characters = {first, second};

    scene.fieldPath = "UserFile\\Field\\LightPlane\\LightPlane.mqo";
    scene.fieldPosition = {0.0f, -0.5f, 2.0f};
    scene.fieldOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    scene.musicPath = "UserFile\\BGM\\music.mp3";
    // Differs from the 9.8 default, so versions before 14 show the default instead.
    scene.gravity = 4.9f;
    return scene;
}

}  // namespace test
