// Heap allocations of a steady headless frame: the render-list scene (100 cards with a shadow and a
// modifier each, a window, a scrolling list of 20 rows and an event system) run through the whole
// frame loop, with every operator new in this program counted. A steady frame should allocate nothing.
#include <benchmark/benchmark.h>

// The counting operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include <memory>
#include <string>

#include "engine/backend/null/NullBackend.h"
#include "bench/BenchScene.h"

namespace {
std::atomic<int64_t> g_allocs{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

using benchscene::BuildScene;

void RunSteadyFrames(benchmark::State& state, bool withEventSystem) {
  NullBackend::Open();
  BuildScene(withEventSystem);
  NullBackend::Run(30);  // past start-up, first layouts and text measuring
  int64_t frames = 0;
  const int64_t before = g_allocs.load();
  for (auto _ : state) frames += NullBackend::Run(1);
  const int64_t allocs = g_allocs.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  SceneSystem::Reset();
}

void BM_SteadyFrame(benchmark::State& state) { RunSteadyFrames(state, true); }
void BM_SteadyFrameWithoutEvents(benchmark::State& state) { RunSteadyFrames(state, false); }
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrameWithoutEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
