// Heap allocations of a steady headless frame: the render-list scene (100 cards with a shadow and a
// modifier each, a window, a scrolling list of 20 rows and an event system) run through the whole
// frame loop, with every operator new in this program counted. A steady frame should allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"

#include <memory>
#include <string>

#include "engine/backend/null/NullBackend.h"
#include "bench/BenchScene.h"

namespace {

using namespace engine;

using benchscene::BuildScene;

void RunSteadyFrames(benchmark::State& state, bool withEventSystem) {
  NullBackend::Open();
  BuildScene(withEventSystem);
  NullBackend::Run(30);  // past start-up, first layouts and text measuring
  int64_t frames = 0;
  const int64_t before = benchalloc::Count();
  for (auto _ : state) frames += NullBackend::Run(1);
  const int64_t allocs = benchalloc::Count() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  SceneSystem::Reset();
}

void BM_SteadyFrame(benchmark::State& state) { RunSteadyFrames(state, true); }
void BM_SteadyFrameWithoutEvents(benchmark::State& state) { RunSteadyFrames(state, false); }
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrameWithoutEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
