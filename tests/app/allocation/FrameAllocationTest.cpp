// After its first frames, a frame of the scene (two dancing characters with physics, a stage,
// music) allocates nothing on the heap. This binary counts every operator new of the process.
#include "../SceneViewMenuFixture.h"

#include "CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FrameAllocationTest : public test::SceneViewMenuTest {};

TEST_F(FrameAllocationTest, AFrameOfADancingSceneAllocatesNothing)
{
    Start();
    LinkUserFiles();
    ASSERT_TRUE(m_scene.LoadField(test::kStagePath, false, true));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(m_scene.LoadMenuFile(EMenuFileKind::Model, test::kGenePath));
        ASSERT_TRUE(m_scene.LoadMenuFile(EMenuFileKind::Motion, test::kMotionPath));
        if (i == 0) m_scene.AddCharacter(true);
    }
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(FrameAfter(1.0 / 90));
    const uint64_t before = test::GetAllocationCount();
    // ORRIMO_ALLOCATION_TRACE=1 prints where each allocation of the measured frames comes from.
    test::SetAllocationTrace(std::getenv("ORRIMO_ALLOCATION_TRACE") != nullptr);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(FrameAfter(1.0 / 90));
    test::SetAllocationTrace(false);
    EXPECT_EQ(test::GetAllocationCount() - before, 0u) << "allocations in 30 frames";
}

}  // namespace
