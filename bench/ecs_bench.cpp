// ECS figures: create / iterate / remove 10,000 entities through a filter.
// Run: ./bench (or build with -DCARDGAME_BENCH=ON and run ecs_bench). Figures are printed, not asserted.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ecs/Ecs.h"

using namespace engine::ecs;

namespace {

constexpr int kEntities = 10000;

struct Position {
  float x = 0, y = 0;
};
struct Velocity {
  float dx = 1, dy = 2;
};
struct Sleeping {};

void Fill(World& world) {
  for (int i = 0; i < kEntities; ++i) {
    Entity e = world.NewEntity();
    world.Add<Position>(e)->x = static_cast<float>(i);
    world.Add<Velocity>(e);
    if (i % 10 == 0) world.Add<Sleeping>(e);
  }
}

float Iterate(Filter& f) {
  float sum = 0;
  for (int i = 0; i < f.Count(); ++i) {
    Position& p = f.Get<Position>(i);
    const Velocity& v = f.Get<Velocity>(i);
    p.x += v.dx;
    p.y += v.dy;
    sum += p.x;
  }
  return sum;
}

// The whole cycle the issue asks for, as a system step would do it: under the world's lock, create
// 10,000 entities, flush, iterate the filter, remove every entity walking backward, flush.
void BM_CreateIterateRemove10k(benchmark::State& state) {
  World world;
  Filter& f = world.GetFilter<Position, Velocity>(Exc<Sleeping>{});
  for (auto _ : state) {
    world.Lock();
    Fill(world);
    world.ProcessDelayedUpdates();
    benchmark::DoNotOptimize(Iterate(f));
    for (int i = f.Count() - 1; i >= 0; --i) world.DelEntity(f.GetEntity(i));
    world.Unlock();
    // The sleeping tenth is not in the filter: remove it too (unlocked, at once).
    Filter& rest = world.GetFilter<Sleeping>();
    for (int i = rest.Count() - 1; i >= 0; --i) world.DelEntity(rest.GetEntity(i));
    if (world.GetEntitiesCount() != 0) state.SkipWithError("entities left");
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CreateIterateRemove10k)->Unit(benchmark::kMicrosecond);

void BM_Create10k(benchmark::State& state) {
  for (auto _ : state) {
    auto world = std::make_unique<World>();
    world->GetFilter<Position, Velocity>(Exc<Sleeping>{});
    Fill(*world);
    benchmark::ClobberMemory();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Create10k)->Unit(benchmark::kMicrosecond);

void BM_Iterate10k(benchmark::State& state) {
  World world;
  Filter& f = world.GetFilter<Position, Velocity>(Exc<Sleeping>{});
  Fill(world);
  for (auto _ : state) benchmark::DoNotOptimize(Iterate(f));
  state.SetItemsProcessed(state.iterations() * f.Count());
}
BENCHMARK(BM_Iterate10k)->Unit(benchmark::kMicrosecond);

void BM_IterateCursor10k(benchmark::State& state) {
  World world;
  Filter& f = world.GetFilter<Position, Velocity>(Exc<Sleeping>{});
  Fill(world);
  for (auto _ : state) {
    float sum = 0;
    for (auto c = f.Backward(); c.Next();) sum += f.Get<Position>(c.Index()).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * f.Count());
}
BENCHMARK(BM_IterateCursor10k)->Unit(benchmark::kMicrosecond);

// Removal oldest first, unlocked (each removal applied at once, the filter keeps its order).
void BM_RemoveOldestFirst10k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    Filter& f = world->GetFilter<Position, Velocity>();
    Fill(*world);
    state.ResumeTiming();
    for (Entity e = 0; e < kEntities; ++e) world->DelEntity(e);
    benchmark::DoNotOptimize(f.Count());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_RemoveOldestFirst10k)->Unit(benchmark::kMicrosecond);

// A marker added to and removed from every entity under a lock, then flushed: the exclude filter's
// entries leave and re-enter.
void BM_ToggleExcludeMarker10k(benchmark::State& state) {
  World world;
  Filter& f = world.GetFilter<Position, Velocity>(Exc<Sleeping>{});
  Fill(world);
  for (auto _ : state) {
    world.Lock();
    for (int i = f.Count() - 1; i >= 0; --i) world.Add<Sleeping>(f.GetEntity(i));
    world.Unlock();
    Filter& s = world.GetFilter<Sleeping>();
    world.Lock();
    for (int i = s.Count() - 1; i >= 0; --i) world.Del<Sleeping>(s.GetEntity(i));
    world.Unlock();
    benchmark::DoNotOptimize(f.Count());
  }
  state.SetItemsProcessed(state.iterations() * kEntities * 2);
}
BENCHMARK(BM_ToggleExcludeMarker10k)->Unit(benchmark::kMicrosecond);

}  // namespace
