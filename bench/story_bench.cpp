// The story runner on a 400-node graph: queueing a level trigger's chain (PrepareLevelGraph) and
// running the queue one node per call (per node), on the real managers without a shown map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/backend/EngineSystems.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "meta/location/LocationComponents.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"

using namespace Velk::Utilites;

namespace {

constexpr int kNodes = 400;

struct Story {
  engine::ecs::World* world = nullptr;
  MainLocation* map = nullptr;
  DataMgr* data = nullptr;
  LocationMgr* loc = nullptr;
  LocNodeGraph graph;
  int chain = 0;  // nodes below the trigger
};

// One level trigger and a chain of 399 permission nodes that grant nothing: the cheapest kind, so the
// figure is the runner's own cost.
Story& Setup() {
  static Story* s = [] {
    auto* st = new Story;
    engine::Log::SetEcho(false);
    const char* res = std::getenv("CARDGAME_RESOURCES");
    engine::EngineSystems::Install();
    engine::Resources::SetRoot(res ? res : "resources");
    WorldMgr::Init();
    st->world = WorldMgr::GetWorld();
    st->data = WorldModelLocator::GetModelInstance<DataMgr>();
    st->loc = WorldModelLocator::GetModelInstance<LocationMgr>();
    engine::GameObject* go = engine::GameObject::Create("Map");
    st->map = go->AddComponent<MainLocation>();
    st->map->SetParam(1, st->world);
    auto* trigger = static_cast<LevelTriggerNode*>(st->graph.AddNode("LevelTriggerNode"));
    trigger->level_number = 5;
    trigger->type = LevelTriggerType::none;  // its end releases nothing and saves nothing
    engine::Node* prev = trigger;
    for (int i = 1; i < kNodes; ++i) {
      engine::Node* n = st->graph.AddNode("PermissionNode");
      engine::NodeGraph::Connect(*prev, "output", *n, "input");
      prev = n;
      ++st->chain;
    }
    st->map->taskGraph = &st->graph;
    return st;
  }();
  return *s;
}

void ClearQueue(Story& s) {
  s.loc->ClearLocalGraphOnLoadProgress();
  s.world->ProcessDelayedUpdates();
}

void BM_PrepareLevelGraph400(benchmark::State& state) {
  Story& s = Setup();
  s.data->ClearPlayerDataOnUnlockTask();
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = benchalloc::Count();
    benchmark::DoNotOptimize(s.map->PrepareLevelGraph(5, LevelTriggerType::none));
    allocs += benchalloc::Count() - before;
    state.PauseTiming();
    ClearQueue(s);
    state.ResumeTiming();
  }
  state.counters["allocs_per_call"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PrepareLevelGraph400)->Unit(benchmark::kMicrosecond);

// The walk alone (the trigger's descendants into a kept buffer), without the queue it feeds.
void BM_StoryWalk400(benchmark::State& state) {
  Story& s = Setup();
  std::vector<engine::Node*> out;
  engine::Node* trigger = s.map->GetLevelTrigger(5, LevelTriggerType::none);
  for (auto _ : state) {
    s.graph.GetAllChildArr(trigger, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StoryWalk400)->Unit(benchmark::kMicrosecond);

// Time per node: each call runs the first entry and removes it.
void BM_RunnerPerNode(benchmark::State& state) {
  Story& s = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    ClearQueue(s);
    s.data->ClearPlayerDataOnUnlockTask();
    s.map->PrepareLevelGraph(5, LevelTriggerType::none);
    s.loc->ActivateTaskNodeQueue();
    state.ResumeTiming();
    for (int i = 0; i < s.chain; ++i) s.map->OnRunLevelGraph();
  }
  state.SetItemsProcessed(state.iterations() * s.chain);
}
BENCHMARK(BM_RunnerPerNode)->Unit(benchmark::kMillisecond);

}  // namespace
