// A location change as the stage complete window starts it, headless through the whole game world:
// from `StartNextLocation(Loc02, true)` on Loc01's map to Loc02's map with its main panel shown (the
// cover opened, Loc01 unloaded, the unused assets dropped, Loc02's bundles and tables loaded and its
// map made, the panel shown). The frames run back to back on the fixed 1/60 s clock, so the cover's
// timed waits (0.6 s opening, 0.05 s, 0.1 s, the new map's 0.08 s before it reports ready) pass in
// frames, not in time. Reported, per change:
//   work_ms            the CPU time of every frame of the change together (the figure to hold under
//                      50 ms besides the timed waits, which take no CPU time here)
//   over_idle_ms       work_ms less what as many frames of the idle map cost: the change's own work
//   cover_ms, unload_ms, make_ms, show_ms   work_ms by the switch's stage (the cover opening; the old
//                      map unloaded and the unused assets dropped; the new map loaded and made until
//                      it reports ready; the panel shown)
//   longest_frame_ms   the longest frame; frames, the frames taken; wall_ms, including the waits for
//                      the worker threads
//   first_work_ms      work_ms of the process's first change (Loc02's files read for the first time)
//   cover_frames_to_show  frames from the request to the cover shown; cover_open_frames, from shown to
//                      the end of its opening; cover_close_frames, from the panel shown to the cover gone
// Each iteration then changes back to Loc01, untimed.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "data/manager/DataMgr.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WindowMgr.h"
#include "game/startup/StartupTypes.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/MainPanel.h"
#include "windows/ChangeScreen.h"

namespace {

using namespace Velk::Utilites;
using Clock = std::chrono::steady_clock;

// A Loc01 player at its last level who has seen the challenge's window and the lobby's tip, with no
// daily bonus due: the map opens idle.
bool WritePlayer(const std::string& res, const std::string& data) {
  auto player = benchplayer::Today(19);
  player->pg[0].set_playlocation(LocType::Loc01);
  player->pg[0].set_dailybonusday(GlobalUtilites::GetTotalDay());
  benchgame::SeenChallenge(*player);
  return benchplayer::Save(res, data, player);
}

bool StartOnce() { return benchgame::BootOnce("cardgame_loc_change_bench", WritePlayer); }

// The map of `type` is the live location, no switch runs and the main panel is shown.
bool MapShown(LocType type) {
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  const MainPanel* panel = wnd->GetWindowObj<MainPanel>();
  return !loc->IsSwitchRunning() && map && map->locType == type && panel && panel->acttype == WndActType::show;
}

// Frames until `done` (at most `limit`): the number run.
template <class F>
int Until(F done, int limit = 3000) {
  int n = 0;
  while (n < limit && !done()) engine::NullBackend::Run(1), ++n;
  return n;
}

// The idle map's frame, the mean of `n`.
double IdleFrameMs(int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += benchgame::FrameMs();
  return sum / n;
}

void BM_LocationChangeLoc01ToLoc02(benchmark::State& state) {
  if (!StartOnce()) return state.SkipWithError("the map did not show");
  auto* loc = WorldModelLocator::GetModelInstance<LocationMgr>();
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  engine::ecs::World* world = WorldMgr::GetWorld();
  if (!loc || !wnd || !world || !loc->GetCurrentLocObj<MainLocation>()) return state.SkipWithError("no map");
  auto& next = world->GetFilter<NextLocComponent>();
  double work = 0.0, longest = 0.0, wall = 0.0, idle = 0.0;
  double stage[4] = {0.0, 0.0, 0.0, 0.0};
  int64_t frames = 0, coverFrames = 0, openFrames = 0, closeFrames = 0, changes = 0;
  double first = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    idle += IdleFrameMs(60);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    if (!loc->StartNextLocation(LocType::Loc02, true)) return state.SkipWithError("the change was refused");
    int n = 0, toCover = -1, toOpened = -1;
    while (n < 3000 && !MapShown(LocType::Loc02)) {
      int s = 3;
      if (!next.IsEmpty()) {
        switch (next.Get<NextLocComponent>(0).state) {
          case StartNextLocState::waitwndclose:
          case StartNextLocState::showchangescreen: s = 0; break;
          case StartNextLocState::unloadcurloc:
          case StartNextLocState::unloadunusedassets: s = 1; break;
          case StartNextLocState::loadnextloc:
          case StartNextLocState::waitnextloc: s = 2; break;
          default: break;
        }
      }
      const double ms = benchgame::FrameMs();
      work += ms;
      stage[s] += ms;
      longest = std::max(longest, ms);
      ++n;
      const ChangeScreen* cover = wnd->GetWindowObj<ChangeScreen>();
      if (toCover < 0 && cover && cover->acttype == WndActType::show) toCover = n;
      if (toOpened < 0 && cover && cover->unloadRequested) toOpened = n;
    }
    wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!MapShown(LocType::Loc02)) return state.SkipWithError("Loc02's map did not show");
    if (changes == 0) first = work;
    frames += n;
    coverFrames += toCover;
    openFrames += toOpened - toCover;
    ++changes;
    state.PauseTiming();
    closeFrames += Until([&] { return !wnd->IsWndExists<ChangeScreen>(); });
    engine::NullBackend::Run(120);
    loc->StartNextLocation(LocType::Loc01, true);
    Until([&] { return MapShown(LocType::Loc01); });
    Until([&] { return !wnd->IsWndExists<ChangeScreen>(); });
    engine::NullBackend::Run(120);
    state.ResumeTiming();
  }
  if (changes == 0) return;
  const double k = 1.0 / static_cast<double>(changes);
  state.counters["work_ms"] = work * k;
  state.counters["over_idle_ms"] = (work - static_cast<double>(frames) * idle * k) * k;
  state.counters["cover_ms"] = stage[0] * k;
  state.counters["unload_ms"] = stage[1] * k;
  state.counters["make_ms"] = stage[2] * k;
  state.counters["show_ms"] = stage[3] * k;
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = static_cast<double>(frames) * k;
  state.counters["wall_ms"] = wall * k;
  state.counters["first_work_ms"] = first;
  state.counters["cover_frames_to_show"] = static_cast<double>(coverFrames) * k;
  state.counters["cover_open_frames"] = static_cast<double>(openFrames) * k;
  state.counters["cover_close_frames"] = static_cast<double>(closeFrames) * k;
}

BENCHMARK(BM_LocationChangeLoc01ToLoc02)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
