// Physics of Gene dancing wavefile_v2.vmd: one world step of one Gene with its bone exchange,
// and one whole frame (animation and physics) of five Genes sharing the world, at 90 Hz.
#include "bullet/Bullet.h"
#include "bullet/PolyRigidBody.h"
#include "model/PolySkeleton.h"
#include "motion/PolyMotion.h"

#include "foundation/OsPath.h"
#include "mmd/PMXData.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::TestDataPath;

// One scale for the skeleton, its pose and the rigid bodies, so the bodies are built at the size
// of the bones they follow.
constexpr float kLoadScale = 0.079f;
// One 90 Hz frame, about 11.11 ms. Animate adds it to the motion time in milliseconds; Physics
// divides it by 1000 to step the world in seconds.
constexpr double kFrameMilliseconds = 1000.0 / 90.0;

// The statics load the PMX once, on the first call, and every dancer of both benchmarks shares it.
// The load result is ignored here; a failed load shows up as the empty bone list that
// SDancer::Load checks.
const mmd::CPMXData& GeneData()
{
    static mmd::CPMXData data;
    static bool isLoaded = data.Load(TestDataPath("gene/Gene_light.pmx"));
    (void)isLoaded;
    return data;
}

struct SDancer {
    CPolySkeleton skeleton;
    CPolyMotion motion;
    std::unique_ptr<CPolyRigidBody> rigidBody;
    double time = 0.0;

    // The order matters: the skeleton is built, then the motion is loaded against its bone names,
    // and the pose is set before Build reads the skeleton. The bodies are then reset and stopped
    // so they start at rest; x moves the whole dancer along the x axis.
    bool Load(bullet::CBullet& world, float x)
    {
        const mmd::CPMXData& data = GeneData();
        if (data.GetBones().empty() || !skeleton.BuildFromPMX(data.GetBones(), kLoadScale) ||
            !motion.Load(TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd"), true,
                         skeleton.GetBoneNames(), nullptr)) {
            return false;
        }
        skeleton.UpdatePose(&motion, kLoadScale, {});
        rigidBody = std::make_unique<CPolyRigidBody>(world);
        geometry::SMatrix4 placement;
        placement.SetTranslation({x, 0.0f, 0.0f});
        rigidBody->SetPlacement(placement);
        if (!rigidBody->Build(data, kLoadScale, {}, skeleton)) return false;
        rigidBody->ResetPhysics();
        rigidBody->StopBodies();
        return true;
    }

    // The time accumulates across iterations, so the motion keeps playing forward by one frame per
    // call.
    void Animate()
    {
        time += kFrameMilliseconds;
        motion.SetTime(time);
        skeleton.UpdatePose(&motion, kLoadScale, {});
    }
};

struct SStage {
    bullet::CBullet world;
    std::vector<std::unique_ptr<SDancer>> dancers;

    // Dancers stand 1.25 apart along x, so five sit at 0, 1.25, 2.5, 3.75 and 5. On a failure it
    // returns at once and keeps the dancers already loaded.
    bool Load(int count)
    {
        if (!world.Create()) return false;
        for (int i = 0; i < count; ++i) {
            dancers.push_back(std::make_unique<SDancer>());
            if (!dancers.back()->Load(world, 1.25f * i)) return false;
        }
        return true;
    }

    // Each loop covers every dancer before the next one starts, and the shared world is stepped
    // once per frame, however many dancers there are.
    void Physics()
    {
        for (auto& dancer : dancers) dancer->rigidBody->Wake();
        world.Step(static_cast<float>(kFrameMilliseconds / 1000.0));
        for (auto& dancer : dancers) dancer->rigidBody->CorrectToBone();
        for (auto& dancer : dancers) dancer->rigidBody->ApplyPhysicsToBones();
    }
};

void BM_GenePhysicsStep(benchmark::State& state)
{
    SStage stage;
    if (!stage.Load(1)) {
        state.SkipWithError("Gene or wavefile_v2.vmd did not load");
        return;
    }
    for (auto _ : state) {
        // The animation is left out of the timing, so this measures only the step and the bone
        // exchange.
        state.PauseTiming();
        stage.dancers[0]->Animate();
        state.ResumeTiming();
        stage.Physics();
    }
}
BENCHMARK(BM_GenePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_FiveGenesFrame(benchmark::State& state)
{
    SStage stage;
    if (!stage.Load(5)) {
        state.SkipWithError("Gene or wavefile_v2.vmd did not load");
        return;
    }
    for (auto _ : state) {
        // Unlike the single-Gene case, the animation of all five is timed together with the
        // physics.
        for (auto& dancer : stage.dancers) dancer->Animate();
        stage.Physics();
    }
}
BENCHMARK(BM_FiveGenesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
