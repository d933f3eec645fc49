// Machine steps per second on a script that calls functions, assigns and branches.
#include "zibovm/ZiboVM.h"

#include "zibocompiler/Project.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Exercises calls, int and float arithmetic, sign changes, and int, float and string comparisons
// in both branches.
const char* const kScript = R"(
int a; int b; float f; string s;

int Max()
{
    if (a > b) return a;
    return b;
}

Set()
{
    a = 3;
    b = -a;
    f = 1.5;
    s = "x";
}

Start()
{
    Set();
    if (Max() == 3) { a = b; } else { b = a; }
    if (s == "x") f = -f;
    if (f < 0.0) { s = "y"; } else { s = "x"; }
    Set();
    if (Max() >= b) b = Max();
}
)";

void BM_ZiboVMSteps(benchmark::State& state)
{
    zibocompiler::CProject project;
    zibovm::CZiboVM vm;
    // Aborts instead of skipping: a script that fails to compile or load means the machine itself
    // is broken.
    if (!project.CompileTexts({kScript}) || !vm.Load(project.GetCodeManager())) std::abort();
    int64_t steps = 0;
    for (auto _ : state) {
        vm.Call("Start");
        // Steps from the call until the machine yields. A failed step aborts, so every counted
        // step completed.
        while (!vm.IsYielding()) {
            if (!vm.Step()) std::abort();
            ++steps;
        }
    }
    // Steps are summed over all iterations, so the reported rate is machine steps per second.
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_ZiboVMSteps);

void BM_ZiboCompile(benchmark::State& state)
{
    for (auto _ : state) {
        // A new project each time, so every compile starts from nothing.
        zibocompiler::CProject project;
        benchmark::DoNotOptimize(project.CompileTexts({kScript}));
    }
}
BENCHMARK(BM_ZiboCompile);

}  // namespace
