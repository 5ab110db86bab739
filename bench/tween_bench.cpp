// Tween figures: one frame of the tween system over many running tweens, per tween step, with the
// heap allocations it makes in steady state (goal: under 50 ns a step and none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/ecs/Ecs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/tween/TweenProcessing.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the program. Kept out of line so the compiler does not pair a
// malloc seen through inlining against the library's deletes.
[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Velk::Utilites;
using X = TweenMgrExtension;

struct TweenBench {
  engine::ecs::World world;
  TweenMgr* mgr = nullptr;
  std::unique_ptr<engine::ecs::Systems> systems;

  TweenBench() {
    engine::Log::SetEcho(false);
    engine::SceneSystem::Reset();
    WorldModelLocator::Cleanup();
    mgr = WorldModelLocator::InitModelInstance<TweenMgr>(&world);
    systems = std::make_unique<engine::ecs::Systems>(world);
    systems->Add<TweenProcessing>();
    systems->Init();
    engine::Time::Reset();
    engine::Time::BeginFrame(1.0f / 60.0f, 0.0);
  }
  ~TweenBench() {
    systems.reset();
    WorldModelLocator::Cleanup();
    engine::SceneSystem::Reset();
  }
};

void Report(benchmark::State& state, int n, long allocs) {
  state.SetItemsProcessed(state.iterations() * n);
  // Seconds per tween step ("31.4n" reads 31.4 ns).
  state.counters["tween_step"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_step"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * static_cast<long>(n));
}

// Endless ping-pong moves, one per transform: the common case of the match and the map.
void BM_TweenStepMoves(benchmark::State& state) {
  TweenBench b;
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
    X::SetEase(X::SetLoop(b.mgr->Move(&go->transform(), {0, 0, 0}, {100, 50, 0}, 0.5f + 0.001f * (i % 100)),
                          LoopType::PingPong, -1),
               static_cast<Easing::Ease>(i % 32));
    objects.push_back(go);
  }
  b.systems->Run();  // warm-up
  const long before = g_allocations.load();
  for (auto _ : state) b.systems->Run();
  Report(state, n, g_allocations.load() - before);
}
BENCHMARK(BM_TweenStepMoves)->Arg(10000);

// A mix of kinds, with colour callbacks and numbers, as windows and reward screens make them.
void BM_TweenStepMixed(benchmark::State& state) {
  TweenBench b;
  const int n = static_cast<int>(state.range(0));
  float sink = 0.0f;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
    TweenBaseComponent* t = nullptr;
    switch (i % 5) {
      case 0: t = b.mgr->Move(&go->transform(), {0, 0, 0}, {10, 0, 0}, 1.0f); break;
      case 1: t = b.mgr->Scale(&go->transform(), {1, 1, 1}, {2, 2, 2}, 1.0f); break;
      case 2: t = b.mgr->CGAlpha(go->AddComponent<engine::CanvasGroup>(), 0.0f, 1.0f, 1.0f); break;
      case 3: t = b.mgr->SpriteAlpha(go->AddComponent<engine::SpriteRenderer>(), 1.0f, 0.0f, 1.0f); break;
      default:
        t = X::OnUpdate(b.mgr->ColorMove(engine::Color::white, engine::Color::black, 1.0f), go,
                        [&sink](engine::Color c) { sink += c.r; });
        break;
    }
    X::SetLoop(X::SetEase(t, Easing::Ease::EaseInOutQuad), LoopType::PingPong, -1);
  }
  b.systems->Run();
  const long before = g_allocations.load();
  for (auto _ : state) b.systems->Run();
  benchmark::DoNotOptimize(sink);
  Report(state, n, g_allocations.load() - before);
}
BENCHMARK(BM_TweenStepMixed)->Arg(10000);

// Sequences among many stand-alone tweens: each sequence's levels look only at their own tweens.
void BM_TweenStepWithSequences(benchmark::State& state) {
  TweenBench b;
  const int n = static_cast<int>(state.range(0));
  const int seqs = 50;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t");
    X::SetLoop(b.mgr->Move(&go->transform(), {0, 0, 0}, {100, 50, 0}, 1.0f), LoopType::PingPong, -1);
  }
  for (int s = 0; s < seqs; ++s) {
    auto* seq = X::SetLoop(b.mgr->Sequence(), LoopType::PingPong, -1);
    for (int level = 0; level < 3; ++level) {
      engine::GameObject* go = engine::GameObject::Create("s");
      X::AddTween(seq, b.mgr->Scale(&go->transform(), {1, 1, 1}, {2, 2, 2}, 0.25f));
    }
  }
  b.systems->Run();
  const long before = g_allocations.load();
  for (auto _ : state) b.systems->Run();
  Report(state, n + seqs * 3, g_allocations.load() - before);
}
BENCHMARK(BM_TweenStepWithSequences)->Arg(10000);

}  // namespace
