// A small upper body for the interaction tests, in metres: a centre bone at the origin, the neck
// "首" at 1.4 m and the head "頭" at 1.5 m above it, facing -Z, and the blink morph "まばたき".
#pragma once

#include "SkeletonFixture.h"

#include "foundation/MathTypes.h"
#include "foundation/TextConvert.h"
#include "model/PolyMorphList.h"
#include "model/PolyMorphWeights.h"
#include "model/PolySkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace test {

inline std::string Sjis(const char* utf8)
{
    return text::Utf8ToCp932(utf8);
}

inline constexpr float kNeckHeight = 1.4f;
inline constexpr float kHeadHeight = 1.5f;
inline constexpr float kDegree = 0.017453292519943295f;

inline std::vector<mmd::SPMXBone> BodyBones(bool hasNeck = true, bool hasHead = true)
{
    std::vector<mmd::SPMXBone> bones{MakeBone(Sjis("センター"), 0, 0, 0, -1)};
    if (hasNeck) bones.push_back(MakeBone(Sjis("首"), 0, kNeckHeight, 0, 0));
    if (hasHead) {
        bones.push_back(MakeBone(Sjis("頭"), 0, kHeadHeight, 0, hasNeck ? 1 : 0));
    }
    return bones;
}

// The skeleton's animation step without a motion: every bone back at its bind pose, the pose
// of the step before kept as the previous rotations.
inline void AnimationStep(CPolySkeleton& skeleton)
{
    skeleton.UpdatePose(nullptr, 1.0f, {});
}

inline const CPolyBone& Bone(const CPolySkeleton& skeleton, const char* utf8)
{
    const CPolyBone* bone = skeleton.FindBone(Sjis(utf8));
    EXPECT_NE(bone, nullptr) << utf8;
    return *bone;
}

// The head's view: its eye point 5 cm above the bone and the direction of its -Z axis.
inline geometry::SVector3 EyePoint(const CPolyBone& head)
{
    return geometry::TransformCoord({0.0f, 0.05f, 0.0f}, head.worldMatrix);
}
inline geometry::SVector3 Facing(const CPolyBone& bone)
{
    return geometry::Normalize(geometry::TransformNormal({0.0f, 0.0f, -1.0f}, bone.worldMatrix));
}

// Degrees between two directions.
inline float DegreesBetween(const geometry::SVector3& a, const geometry::SVector3& b)
{
    const float cosine = geometry::Dot(geometry::Normalize(a), geometry::Normalize(b));
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) / kDegree;
}

}  // namespace test
