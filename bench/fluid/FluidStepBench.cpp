// One step of the particle fluid on the device for 10,000 and 100,000 particles: the sort into
// the grid three times, density, two substeps of pressure, motion and collision with 64
// bodies and the probe, viscosity and the quads. Each iteration waits for the device to finish.
#include "fluid/DropletBuilder.h"
#include "fluid/Fluid.h"
#include "fluid/FluidCSView.h"
#include "graph/Graph.h"
#include "graph/RenderTarget.h"
#include "platform/GLWindow.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using bench::SDevice;
using bench::Device;

// A block of particles 2 mm apart around the reference, at rest.
std::vector<fluid::SDropletParticle> Block(int count)
{
    std::vector<fluid::SDropletParticle> particles(static_cast<size_t>(count));
    const int side = 50;
    for (int i = 0; i < count; ++i) {
        particles[i].position[0] = 0.002f * static_cast<float>(i % side);
        particles[i].position[1] = 1.0f + 0.002f * static_cast<float>(i / (side * side));
        particles[i].position[2] = 0.002f * static_cast<float>((i / side) % side);
    }
    return particles;
}

void BM_FluidStep(benchmark::State& state)
{
    SDevice& device = Device();
    if (!device.ready || !device.graph->HasComputeShader50()) {
        state.SkipWithError("no device with compute shaders");
        return;
    }
    graph::CGraph& graph = *device.graph;
    graph.MakeCurrent();
    fluid::CFluid parameters;
    fluid::CFluidCSView view;
    graph::CRenderTarget probe(&graph);
    if (!view.Create(graph) || !probe.Create(512, 512, 4, 1, true) ||
        !view.AddParticles(Block(static_cast<int>(state.range(0))), graph) ||
        !view.CreateBuffers(graph)) {
        state.SkipWithError("the fluid cannot be made");
        return;
    }
    probe.Clear(1.0f, 0.0f, 0.0f, 0.0f);
    std::vector<geometry::SMatrix4> colliders;
    for (int k = 0; k < 64; ++k) {
        geometry::SMatrix4 placement;
        placement.SetTranslation({0.3f + 0.05f * static_cast<float>(k), 0.9f, 0.0f});
        colliders.push_back(fluid::CFluidCSView::MakeCollider(
            fluid::CFluidCSView::EColliderShape::Capsule, {0.03f, 0.1f, 0.0f}, placement));
    }
    fluid::SFluidStepView step;
    view.SetReference({0.0f, 2.0f, 0.0f});
    // The first step compiles the stages' programs in the driver.
    if (!view.Step(step, colliders, parameters, probe, graph)) {
        state.SkipWithError("the step failed");
        return;
    }
    glFinish();
    for (auto _ : state) {
        if (!view.Step(step, colliders, parameters, probe, graph)) {
            state.SkipWithError("the step failed");
            break;
        }
        glFinish();
    }
    state.counters["particles"] = static_cast<double>(view.GetCount());
    state.counters["capacity"] = static_cast<double>(view.GetCapacity());
}
BENCHMARK(BM_FluidStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
