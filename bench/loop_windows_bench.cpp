// The windows between levels in the game's own world on the null backend: how many frames each takes
// from its request to being shown, and the heap allocations of its steady frames once its show and
// its tweens have run (every operator new in this program counted). A steady frame should allocate
// nothing.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchWorld.h"
#include "data/manager/DataMgr.h"
#include "engine/device/SystemClock.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "windows/ChestStarOpen.h"
#include "windows/DailyBonus.h"
#include "windows/StageComplete.h"
#include "windows/Treasures.h"

namespace {

using namespace Velk::Utilites;
using benchworld::CloseWorld;
using benchworld::OpenWorld;
using benchworld::Step;
namespace fs = std::filesystem;

constexpr int kSettleFrames = 1800;

// `prepare` sets the player up and `act` plays the window's choice (a pick, an open press) once shown.
template <class T, class Prepare, class Act>
void RunWindow(benchmark::State& state, Prepare prepare, Act act) {
  const fs::path dir = benchworld::BenchDir("loop");
  if (!OpenWorld(dir)) {
    state.SkipWithError("the world did not load");
    CloseWorld(dir);
    return;
  }
  auto* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  prepare(*WorldModelLocator::GetModelInstance<DataMgr>());
  T* w = wnd->CreateWindow<T>(WndType::window);
  int shownAfter = 0;
  while (w && w->acttype != WndActType::show && shownAfter < 600) Step(), ++shownAfter;
  Step(40);  // the show's tween
  if (w) act(*w);
  // The window's own sequence (a chest opens in about five seconds, the picked card's flights end
  // later), then its idle clips.
  Step(kSettleFrames);
  int64_t frames = 0;
  const int64_t before = benchalloc::Count();
  for (auto _ : state) {
    Step();
    ++frames;
  }
  const int64_t allocs = benchalloc::Count() - before;
  state.counters["frames_to_show"] = shownAfter;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  CloseWorld(dir);
}

void BM_DailyBonusPicked(benchmark::State& state) {
  RunWindow<DailyBonus>(
      state,
      [](DataMgr& d) {
        auto& g = d.GetPlayerGeneralInfo();
        g.set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) - 3 * 86400);
        g.set_dailybonusday(0);
      },
      [](DailyBonus& w) { w.OnBtnClick(0); });
}
void BM_ChestStarOpened(benchmark::State& state) {
  RunWindow<ChestStarOpen>(
      state, [](DataMgr& d) { d.SetStarChestCount(d.GetStarChestOpenCount()); },
      [](ChestStarOpen& w) { w.OnChestOpenClick(); });
}
void BM_TreasuresAfterOneWin(benchmark::State& state) {
  RunWindow<Treasures>(
      state,
      [](DataMgr& d) {
        d.SetTreasuresWinCount(1);
        d.SetTreasuresLoseCount(0);
        d.SetTreasuresShowStage(0);
        d.SetTreasuresRewardIndex(0);
        d.SetTreasuresLastLevel1Index(0);
        d.SetTreasuresLastLevel2Index(1);
        d.SetTreasuresLastLevel3Index(2);
        d.SetTreasuresLevel1Star(3);
      },
      [](Treasures&) {});
}
void BM_StageComplete(benchmark::State& state) {
  RunWindow<StageComplete>(state, [](DataMgr&) {}, [](StageComplete&) {});
}
BENCHMARK(BM_DailyBonusPicked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChestStarOpened)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreasuresAfterOneWin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageComplete)->Unit(benchmark::kMicrosecond);

}  // namespace
