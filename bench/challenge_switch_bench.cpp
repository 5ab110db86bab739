// The switch from the map into the challenge lobby, headless through the whole game world: from
// `StartChallengeLocation` to the lobby shown (cover opened, map unloaded, challenge location made,
// its tables parsed on the CSV worker, lobby filled, cover closed). The frames run back to back, so
// the cover's timed waits (0.6 s opening, 0.05 s, 0.1 s, 0.6 s closing) pass in frames, not in time.
// Reported: the CPU time of every frame of the switch together ("work_ms", the figure to hold under
// 50 ms), its longest frame, the frames taken and the wall time including the waits for the worker.
// Each iteration then switches back to the map, untimed.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/manager/DataMgr.h"
#include "data/records/WrapData.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "game/startup/StartupTypes.h"
#include "meta/challenge/ChalLobby.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"

namespace {

using namespace Velk::Utilites;
using Clock = std::chrono::steady_clock;

// A player at level index 14 in challenge 1 who has seen the challenge's window and the lobby's tip:
// the map opens idle.
bool WritePlayer(const std::string& res, const std::string& data) {
  auto player = benchplayer::Today(14);
  benchgame::SeenChallenge(*player);
  return benchplayer::Save(res, data, player);
}

bool StartOnce() { return benchgame::BootOnce("cardgame_chal_switch_bench", WritePlayer); }

// Frames until `done` (at most `limit`), each frame's CPU time summed into `work` and its longest
// kept in `longest`; a frame that did nothing but wait for the worker yields the CPU a little.
template <class F>
int RunUntil(F done, int limit, double* work = nullptr, double* longest = nullptr) {
  int n = 0;
  while (n < limit && !done()) {
    const double ms = benchgame::FrameMs();
    if (work) *work += ms;
    if (longest) *longest = std::max(*longest, ms);
    ++n;
  }
  return n;
}

void BM_ChalSwitchToLobby(benchmark::State& state) {
  if (!StartOnce()) return state.SkipWithError("the map did not show");
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  if (!loc || !wnd || !data || !loc->GetCurrentLocObj<MainLocation>()) return state.SkipWithError("no map");
  auto lobbyShown = [&] {
    ChalLobby* l = wnd->GetWindowObj<ChalLobby>();
    return !loc->IsSwitchRunning() && l && l->acttype == WndActType::show;
  };
  double work = 0.0, longest = 0.0, wall = 0.0;
  int64_t frames = 0, switches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    loc->StartChallengeLocation();
    const int n = RunUntil(lobbyShown, 3000, &work, &longest);
    wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!lobbyShown()) return state.SkipWithError("the lobby did not show");
    frames += n;
    ++switches;
    state.PauseTiming();
    loc->StartNextLocation(data->GetPlayerLoc(), false);
    RunUntil([&] { return !loc->IsSwitchRunning() && loc->GetCurrentLocObj<MainLocation>(); }, 3000);
    engine::NullBackend::Run(120);
    state.ResumeTiming();
  }
  if (switches == 0) return;
  const double k = 1.0 / static_cast<double>(switches);
  state.counters["work_ms"] = work * k;
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = static_cast<double>(frames) * k;
  state.counters["wall_ms"] = wall * k;
}

BENCHMARK(BM_ChalSwitchToLobby)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
