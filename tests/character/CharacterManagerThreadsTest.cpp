// The frame's character steps shared among threads: ten Genes dancing with physics give the
// same bones, bit for bit, whether one thread steps them or several.
#include "character/CharacterManager.h"

#include "bullet/Bullet.h"
#include "motion/PolyMotion.h"

#include "GLFixture.h"
#include "TestData.h"

#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kGeneCount = 10;
constexpr int kFrameCount = 300;
constexpr float kFrameMilliseconds = 1000.0f / 90.0f;

class CharacterManagerThreadsTest : public test::CGLFixture {
protected:
    // Every character's bones after the frames, stepped by `threads` threads.
    std::vector<geometry::SMatrix4> Dance(int threads)
    {
        bullet::CBullet world;
        EXPECT_TRUE(world.Create());
        thread::CWorkerPool pool(threads);
        EXPECT_EQ(pool.GetThreadCount(), threads);
        CCharacterManager characters(world);
        characters.SetWorkerPool(&pool);
        for (int i = 0; i < kGeneCount; ++i) {
            CCharacter& character = characters.AddCharacter(true);
            EXPECT_TRUE(character.LoadModel(test::TestDataInternalPath("gene/Gene_light.pmx"),
                                            false, false, Graph()));
            // Each dancer a little ahead of the one before, so that no two poses are alike.
            EXPECT_TRUE(character.GetModel().SetMotion(
                test::TestDataInternalPath("three-mmd-examples/vmd/wavefile_v2.vmd"), nullptr));
            character.GetModel().GetCurrentMotion()->SetTime(100.0 * i);
        }
        std::vector<geometry::SMatrix4> bones;
        for (int frame = 0; frame < kFrameCount; ++frame) {
            characters.UpdateMorphWeights();
            characters.UpdateMotionTime(kFrameMilliseconds);
            characters.UpdateAnimation(kFrameMilliseconds, CPolyObject::kMorphCPU);
            characters.UpdatePhysics(kFrameMilliseconds / 1000.0f);
            if (frame == 0) characters.CollectBoneMatrices(m_firstFrame);
        }
        characters.CollectBoneMatrices(bones);
        return bones;
    }

    std::vector<geometry::SMatrix4> m_firstFrame;
};

TEST_F(CharacterManagerThreadsTest, TenDancersOnFourThreadsMatchOneThreadBitForBit)
{
    const std::vector<geometry::SMatrix4> alone = Dance(1);
    const std::vector<geometry::SMatrix4> shared = Dance(4);
    ASSERT_EQ(alone.size(), shared.size());
    ASSERT_GT(alone.size(), static_cast<size_t>(kGeneCount) * 100);
    EXPECT_EQ(std::memcmp(alone.data(), shared.data(), alone.size() * sizeof(alone[0])), 0);
    // The dance moved them: the comparison is not of ten rest poses.
    EXPECT_NE(std::memcmp(alone.data(), m_firstFrame.data(), alone.size() * sizeof(alone[0])), 0);
}

}  // namespace
