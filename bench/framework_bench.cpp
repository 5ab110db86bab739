// Framework core figures: steady-state pool reuse and one frame of event delivery.
#include <benchmark/benchmark.h>

#include <any>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/pools/Pools.h"

namespace {

struct Rec : BaseView {
  int a = 0;
  float b = 0;
};

// A match appends and removes view records every frame; after warm-up nothing is constructed.
void BM_lPoolInfoViewCycle(benchmark::State& state) {
  lPoolInfoView<Rec> pool;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) pool.AddItem()->card_id = i % 7;
    pool.RemoveById(3);
    pool.RemoveViews();
    pool.Clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_lPoolInfoViewCycle)->Arg(16)->Arg(256);

// One frame: n messages queued, 40 receivers over 8 types.
void BM_EventDeliveryFrame(benchmark::State& state) {
  using namespace Velk::Utilites;
  engine::Log::SetEcho(false);
  WorldModelLocator::Cleanup();
  engine::ecs::World world;
  auto* mgr = WorldModelLocator::InitModelInstance<EventMgr>(&world);
  engine::ecs::Systems systems(world);
  systems.Add<EventProcessing>();
  systems.Init();
  int calls = 0;
  for (int i = 0; i < 40; ++i) {
    mgr->AddReceiver(nullptr, static_cast<EventMsgType>(1 + i % 8),
                     [&calls](engine::GameObject*, const std::any&) { ++calls; });
  }
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) mgr->AddSender(nullptr, static_cast<EventMsgType>(1 + i % 8), i);
    systems.Run();
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * n);
  WorldModelLocator::Cleanup();
}
BENCHMARK(BM_EventDeliveryFrame)->Arg(4)->Arg(64);

}  // namespace
