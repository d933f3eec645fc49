// One animation step of Gene dancing wavefile_v2.vmd, whole and in parts: motion sampling,
// append rotation, IK, world matrices and the skinning palette.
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

// The same scale goes to BuildFromPMX, ApplyMotion and UpdatePose, so all of them work in one
// unit.
constexpr float kLoadScale = 0.079f;
// Each step is 1000/90 ≈ 11.11 ms, so 90 steps cover one second of motion.
constexpr double kStepMilliseconds = 1000.0 / 90.0;

struct SDancer {
    CPolySkeleton skeleton;
    CPolyMotion motion;
    // Sized once to kPaletteFloats, so WriteSkinningPalette can fill it without allocating during
    // timing.
    std::vector<float> palette = std::vector<float>(CPolySkeleton::kPaletteFloats);
    double time = 0.0;
    bool isLoaded = false;

    SDancer()
    {
        mmd::CPMXData data;
        // The && chain stops at the first failure. The skeleton is only built after the PMX loads,
        // and the motion only loads once the skeleton can supply the bone names it binds to.
        isLoaded = data.Load(TestDataPath("gene/Gene_light.pmx")) &&
                   skeleton.BuildFromPMX(data.GetBones(), kLoadScale) &&
                   motion.Load(TestDataPath("three-mmd-examples/vmd/wavefile_v2.vmd"), true,
                               skeleton.GetBoneNames(), nullptr);
    }

    void Advance()
    {
        // Time never rewinds. The dancer is shared, so every benchmark continues the dance where
        // the previous one left it.
        time += kStepMilliseconds;
        motion.SetTime(time);
    }
};

// A function-local static, built on the first call and shared by all the Gene benchmarks. After
// SkipWithError, the caller's range-for runs no iterations.
SDancer& Dancer(benchmark::State& state)
{
    static SDancer dancer;
    if (!dancer.isLoaded) state.SkipWithError("Gene or wavefile_v2.vmd did not load");
    return dancer;
}

void BM_GeneDanceStep(benchmark::State& state)
{
    SDancer& dancer = Dancer(state);
    for (auto _ : state) {
        dancer.Advance();
        // The morph weights are copied out every step, so that copy is part of the measured cost.
        std::vector<SMorphWeight> weights = dancer.motion.GetMorphWeights();
        benchmark::DoNotOptimize(weights.data());
        dancer.skeleton.UpdatePose(&dancer.motion, kLoadScale, {});
        dancer.skeleton.WriteSkinningPalette(dancer.palette);
        benchmark::DoNotOptimize(dancer.palette.data());
    }
}
BENCHMARK(BM_GeneDanceStep);

void BM_GeneMotionSampling(benchmark::State& state)
{
    SDancer& dancer = Dancer(state);
    for (auto _ : state) {
        dancer.Advance();
        dancer.skeleton.ApplyMotion(&dancer.motion, kLoadScale);
    }
}
BENCHMARK(BM_GeneMotionSampling);

// Append rotation and IK over both orders (includes the world matrices each IK solve starts
// from).
void BM_GeneUpdateBones(benchmark::State& state)
{
    SDancer& dancer = Dancer(state);
    for (auto _ : state) {
        dancer.Advance();
        // Sampling runs with the clock paused, so each iteration starts from a fresh pose while
        // only the bone updates are timed.
        state.PauseTiming();
        dancer.skeleton.ApplyMotion(&dancer.motion, kLoadScale);
        state.ResumeTiming();
        // The before-physics order runs first and the after-physics order second.
        dancer.skeleton.UpdateBones(dancer.skeleton.GetBeforePhysicsOrder(), {}, &dancer.motion);
        dancer.skeleton.UpdateBones(dancer.skeleton.GetAfterPhysicsOrder(), {}, &dancer.motion);
    }
}
BENCHMARK(BM_GeneUpdateBones);

void BM_GeneWorldMatrices(benchmark::State& state)
{
    SDancer& dancer = Dancer(state);
    // There is no Advance here: every iteration recomputes the matrices from the same held pose.
    for (auto _ : state) dancer.skeleton.UpdateWorldMatrices();
}
BENCHMARK(BM_GeneWorldMatrices);

void BM_GeneSkinningPalette(benchmark::State& state)
{
    SDancer& dancer = Dancer(state);
    for (auto _ : state) {
        // Writes from the matrices already computed, without touching the motion or the pose.
        dancer.skeleton.WriteSkinningPalette(dancer.palette);
        benchmark::DoNotOptimize(dancer.palette.data());
    }
}
BENCHMARK(BM_GeneSkinningPalette);

}  // namespace
