// Small skeletons and motions for the skeleton tests, written next to the assertions.
#pragma once

#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"

#include "VMDImage.h"

#include "mmd/PMXData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace test {

// Only name, position, parent and flags are set; every other field keeps its default, and flags
// default to rotatable plus visible.
inline mmd::SPMXBone MakeBone(const std::string& name, float x, float y, float z, int32_t parent,
                              uint16_t flags = mmd::PMX_BONE_ROTATABLE | mmd::PMX_BONE_VISIBLE)
{
    mmd::SPMXBone bone;
    bone.name = name;
    bone.position[0] = x;
    bone.position[1] = y;
    bone.position[2] = z;
    bone.parent = parent;
    bone.flags = flags;
    return bone;
}

inline void MakeIK(mmd::SPMXBone& bone, int32_t target, int32_t loopCount, float unitAngle,
                   std::vector<mmd::SPMXIKLink> links)
{
    // The IK flag is ORed in, so flags given to MakeBone stay set.
    bone.flags |= mmd::PMX_BONE_IK;
    bone.ikTarget = target;
    bone.ikLoopCount = loopCount;
    // The unitAngle argument is stored as ikLimitAngle.
    bone.ikLimitAngle = unitAngle;
    bone.ikLinks = std::move(links);
}

inline mmd::SPMXIKLink MakeLink(int32_t bone)
{
    // A link to the given bone with the flag false and its two further members value-initialized.
    return {bone, false, {}, {}};
}

inline void LoadMotion(CPolyMotion& motion, const SVMDImage& image, const CPolySkeleton& skeleton)
{
    std::vector<uint8_t> bytes = image.Build();
    // Looping is off and the skeleton's bone names are passed so tracks bind by name; on failure
    // ASSERT_TRUE returns from this helper only, and the caller goes on.
    ASSERT_TRUE(motion.LoadFromMemory(bytes.data(), bytes.size(), false, skeleton.GetBoneNames()))
        << motion.GetError();
    // Starts the motion at time 0, so poses are read at frame 0 until the caller moves the time.
    motion.SetTime(0.0);
}

inline SVMDImageBoneKey PoseKey(const std::string& name, geometry::SVector3 position,
                                geometry::SQuaternion rotation = {})
{
    // Frame stays 0 and the interpolation block stays all zero, so the key is a pose at the first
    // frame.
    SVMDImageBoneKey key;
    key.name = name;
    key.position[0] = position.x;
    key.position[1] = position.y;
    key.position[2] = position.z;
    key.rotation[0] = rotation.x;
    key.rotation[1] = rotation.y;
    key.rotation[2] = rotation.z;
    key.rotation[3] = rotation.w;
    return key;
}

// The angle of the rotation that takes a to b, precise also for tiny angles (the cosine of
// their dot product is not).
inline float AngleBetween(const geometry::SQuaternion& a, const geometry::SQuaternion& b)
{
    // The smaller of |a - b| and |a + b| is used because q and -q are the same rotation; for unit
    // quaternions that distance is 2 sin(angle / 4).
    float minus = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                            (a.z - b.z) * (a.z - b.z) + (a.w - b.w) * (a.w - b.w));
    float plus = std::sqrt((a.x + b.x) * (a.x + b.x) + (a.y + b.y) * (a.y + b.y) +
                           (a.z + b.z) * (a.z + b.z) + (a.w + b.w) * (a.w + b.w));
    // Identity against 90 degrees about Y, (0, 0.7071, 0, 0.7071): minus = 0.7654, half is 0.3827
    // = sin 22.5 degrees, times 4 gives 90 degrees; min(1, ...) keeps rounding inside the domain
    // of asin.
    return 4.0f * std::asin(std::min(1.0f, std::min(minus, plus) * 0.5f));
}

// Each component is checked on its own with EXPECT, so all failing axes are reported and the test
// goes on.
inline void ExpectNear(const geometry::SVector3& actual, const geometry::SVector3& expected,
                       float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace test
