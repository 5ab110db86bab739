// The map's steady frames, headless through the whole game world: the map idle and the camera on a
// scripted move up and down the map (as a scroll). CPU time per frame and heap allocations per frame
// (every operator new of this program counted).
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchGame.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/device/SystemClock.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/res/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/WorldModelLocator.h"
#include "game/startup/StartupTypes.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"

namespace {

using Velk::Utilites::LocationMgr;
using Velk::Utilites::LocationStart;

// A player at level 6 who started today: the map opens idle (no first level dealt, no daily bonus).
bool WritePlayer(const std::string& res, const std::string& data) {
  return benchplayer::Save(res, data, benchplayer::Today(5));
}

bool StartOnce() { return benchgame::BootOnce("cardgame_map_frame_bench", WritePlayer); }

MainLocation* Map() {
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  return loc ? loc->GetCurrentLocObj<MainLocation>() : nullptr;
}

void Count(benchmark::State& state, int64_t frames, int64_t before) {
  const int64_t allocs = benchalloc::Count() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

void BM_MapIdle(benchmark::State& state) {
  if (!StartOnce() || !Map()) return state.SkipWithError("the map did not show");
  engine::NullBackend::Run(30);
  int64_t frames = 0;
  const int64_t before = benchalloc::Count();
  for (auto _ : state) frames += engine::NullBackend::Run(1);
  Count(state, frames, before);
}

// The camera travels between the first and the fifth level point and back, a second each way.
void BM_MapScrolling(benchmark::State& state) {
  MainLocation* map = StartOnce() ? Map() : nullptr;
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  MainLocation::PointInfo* a = map ? map->GetLevelPoint(1) : nullptr;
  MainLocation::PointInfo* b = map ? map->GetLevelPoint(5) : nullptr;
  if (!a || !b || !loc) return state.SkipWithError("no level points 1 and 5");
  const engine::Vector3 pa = map->GetPointWorldPos(a), pb = map->GetPointWorldPos(b);
  bool up = true;
  // One move is made before counting, so the move's record is the only thing a new move adds.
  loc->MoveCameraToPoint(pb.x, pb.y, 0.0f, -1, 0.0f, 1.0f);
  engine::NullBackend::Run(70);
  int64_t frames = 0, moves = 0;
  const int64_t before = benchalloc::Count();
  for (auto _ : state) {
    if (!loc->IsToPointScroll()) {
      state.PauseTiming();
      const engine::Vector3& p = up ? pa : pb;
      loc->MoveCameraToPoint(p.x, p.y, 0.0f, -1, 0.0f, 1.0f);
      up = !up;
      ++moves;
      state.ResumeTiming();
    }
    frames += engine::NullBackend::Run(1);
  }
  state.counters["moves"] = static_cast<double>(moves);
  Count(state, frames, before);
}

BENCHMARK(BM_MapIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
